#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct wl_display;
struct wl_event_queue;
struct wl_interface;
struct wl_registry;

// The compositor's globals, seen through Qt's connection but on an event queue of our own,
// so that waiting for one of our answers never runs Qt's event handlers in the middle of
// our code, and Qt's reading of the connection never runs ours. Objects bound here start
// on that queue; wl_proxy_set_queue(proxy, nullptr) hands one to Qt's queue, whose events
// Qt dispatches on the main thread.
class WaylandRegistry {
public:
    struct Global {
        std::uint32_t name = 0;
        std::string interface;
        std::uint32_t version = 0;
    };

    // The globals of Qt's connection; nothing off Wayland, or when the compositor does not
    // answer within the time a round trip may take.
    static std::unique_ptr<WaylandRegistry> ofQtConnection();
    ~WaylandRegistry();
    WaylandRegistry(const WaylandRegistry&) = delete;
    WaylandRegistry& operator=(const WaylandRegistry&) = delete;

    bool offers(const wl_interface& interface) const;
    // A new object for the global of `interface`, at its version or `highestVersion`,
    // whichever is lower; null when the compositor has no such global.
    void* bind(const wl_interface& interface, std::uint32_t highestVersion);

    // Dispatches this queue's events until `done` holds or `timeout` has passed; says
    // whether `done` held. A compositor that stopped answering costs no more than the timeout.
    bool dispatchUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Every request sent so far has been answered (within `timeout`).
    bool roundTrip(std::chrono::milliseconds timeout);

    wl_display* display() const { return m_display; }
    wl_event_queue* queue() const { return m_queue; }

    // Long enough for any compositor at work, short enough that nobody waits on a hung one.
    static constexpr std::chrono::milliseconds answerTime {1000};

private:
    WaylandRegistry(wl_display* display, wl_event_queue* queue, wl_display* onQueue, wl_registry* registry);
    const Global* find(const wl_interface& interface) const;

    wl_display* m_display;
    wl_event_queue* m_queue;
    wl_display* m_displayOnQueue;
    wl_registry* m_registry;
    std::vector<Global> m_globals;

    friend struct RegistryEvents;
};
