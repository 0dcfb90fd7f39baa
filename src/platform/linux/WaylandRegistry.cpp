/*
 * Reads the compositor's globals over Qt's connection without touching Qt's own event queue.
 * ofQtConnection() creates the registry on a private queue, and a first round trip fills the list
 * of globals that find(), offers() and bind() consult. Events on that queue are handled only
 * inside dispatchUntil(), so the list changes only while a caller waits there.
 */
#include "platform/linux/WaylandRegistry.h"

#include "platform/linux/QtWaylandObjects.h"

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>

struct RegistryEvents {
    static void global(void* data, wl_registry* /*registry*/, std::uint32_t name, const char* interface,
                       std::uint32_t version)
    {
        static_cast<WaylandRegistry*>(data)->m_globals.push_back({name, interface, version});
    }

    static void globalRemove(void* data, wl_registry* /*registry*/, std::uint32_t name)
    {
        auto& globals = static_cast<WaylandRegistry*>(data)->m_globals;
        std::erase_if(globals, [name](const WaylandRegistry::Global& global) { return global.name == name; });
    }

    static constexpr wl_registry_listener listener {global, globalRemove};
};

std::unique_ptr<WaylandRegistry> WaylandRegistry::ofQtConnection()
{
    wl_display* display = qt_wayland::display();
    if (display == nullptr)
        return nullptr;
    wl_event_queue* queue = wl_display_create_queue(display);
    // The wrapper carries the queue, so the registry is born on it. Moving the registry afterwards
    // would leave a gap in which Qt could dispatch its first events before a listener is set.
    auto* onQueue = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(onQueue), queue);
    wl_registry* registry = wl_display_get_registry(onQueue);
    std::unique_ptr<WaylandRegistry> globals(new WaylandRegistry(display, queue, onQueue, registry));
    wl_registry_add_listener(registry, &RegistryEvents::listener, globals.get());
    if (!globals->roundTrip(answerTime))
        return nullptr;
    return globals;
}

WaylandRegistry::WaylandRegistry(wl_display* display, wl_event_queue* queue, wl_display* onQueue,
                                 wl_registry* registry)
    : m_display(display)
    , m_queue(queue)
    , m_displayOnQueue(onQueue)
    , m_registry(registry)
{
}

WaylandRegistry::~WaylandRegistry()
{
    // Proxies go before the queue they are assigned to. The display itself belongs to Qt and stays
    // connected.
    wl_registry_destroy(m_registry);
    wl_proxy_wrapper_destroy(m_displayOnQueue);
    wl_event_queue_destroy(m_queue);
}

// The result points into m_globals, so it holds only until the next dispatch, which may add or
// erase entries.
const WaylandRegistry::Global* WaylandRegistry::find(const wl_interface& interface) const
{
    const auto found = std::find_if(m_globals.begin(), m_globals.end(),
                                    [&](const Global& global) { return global.interface == interface.name; });
    return found != m_globals.end() ? &*found : nullptr;
}

bool WaylandRegistry::offers(const wl_interface& interface) const
{
    return find(interface) != nullptr;
}

void* WaylandRegistry::bind(const wl_interface& interface, std::uint32_t highestVersion)
{
    const Global* global = find(interface);
    if (global == nullptr)
        return nullptr;
    // The new object inherits the registry's queue. With version 4 on offer and a highestVersion
    // of 1, it is bound at 1.
    return wl_registry_bind(m_registry, global->name, &interface, std::min(global->version, highestVersion));
}

bool WaylandRegistry::dispatchUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    // Qt reads the same connection from its own thread: libwayland's prepare/read protocol
    // lets both read, and each queue's events reach only whoever dispatches that queue.
    while (!done()) {
        // Preparing fails while the queue still holds undispatched events. Once it succeeds, each
        // way out must read or cancel, or other threads reading the connection would wait for this
        // one.
        while (wl_display_prepare_read_queue(m_display, m_queue) != 0) {
            if (wl_display_dispatch_queue_pending(m_display, m_queue) < 0)
                return false;
            // Those events may have been the awaited ones; polling now could sit out the whole
            // timeout.
            if (done())
                return true;
        }
        if (wl_display_flush(m_display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(m_display);
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Fractions are cut off, so 0.6 ms left counts as 0 and ends the wait. It also keeps a
        // negative timeout, which means forever, from poll().
        if (left.count() <= 0) {
            wl_display_cancel_read(m_display);
            return false;
        }
        pollfd readable {wl_display_get_fd(m_display), POLLIN, 0};
        const int ready = poll(&readable, 1, static_cast<int>(left.count()));
        if (ready <= 0) {
            wl_display_cancel_read(m_display);
            // A signal is no answer: the loop starts over with what is left until the same
            // deadline.
            if (ready < 0 && errno == EINTR)
                continue;
            return false;
        }
        // Reading ends the prepared read even when it fails, so nothing is cancelled from here on.
        // What arrived may all be for other queues; then the loop waits again.
        if (wl_display_read_events(m_display) < 0)
            return false;
        if (wl_display_dispatch_queue_pending(m_display, m_queue) < 0)
            return false;
    }
    return true;
}

namespace {

void syncDone(void* data, wl_callback* callback, std::uint32_t /*serial*/)
{
    *static_cast<bool*>(data) = true;
    wl_callback_destroy(callback);
}

constexpr wl_callback_listener syncListener {syncDone};

} // namespace

bool WaylandRegistry::roundTrip(std::chrono::milliseconds timeout)
{
    bool answered = false;
    // The compositor handles requests in order, so this answer comes after the events of those
    // sent earlier.
    wl_callback* callback = wl_display_sync(m_displayOnQueue);
    wl_callback_add_listener(callback, &syncListener, &answered);
    if (dispatchUntil([&answered] { return answered; }, timeout))
        return true;
    // Not answered in time: without its proxy a late answer is dropped, not delivered here.
    wl_callback_destroy(callback);
    return false;
}
