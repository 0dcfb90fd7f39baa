#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct xcb_connection_t;

// A short-lived connection of its own to an X display, over which a launch's startup
// messages reach the root window. Its own, so that waiting for the server's answers never
// takes an event meant for Qt's connection.
class X11StartupChannel {
public:
    // Nothing when the display cannot be reached.
    static std::unique_ptr<X11StartupChannel> open(const std::string& displayName);

    ~X11StartupChannel();
    X11StartupChannel(const X11StartupChannel&) = delete;
    X11StartupChannel& operator=(const X11StartupChannel&) = delete;

    // The screen the display's name chose.
    int screen() const { return m_screen; }
    // The server's time now: what a launch asked for without a user action uses.
    std::uint32_t serverTime();
    // The workspace shown now, where a window manager says (_NET_CURRENT_DESKTOP).
    std::optional<std::uint32_t> currentDesktop();
    // Sends `message` to everyone listening on the root window, as the protocol's client
    // messages of 20 bytes, and returns once the server has passed all of them on.
    void broadcast(std::string_view message);

private:
    X11StartupChannel(xcb_connection_t* connection, int screen, std::uint32_t root);
    std::uint32_t atom(const char* name);
    std::uint32_t createWindow();

    xcb_connection_t* m_connection;
    int m_screen;
    std::uint32_t m_root;
};
