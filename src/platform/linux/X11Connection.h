#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

struct xcb_connection_t;
struct _XDisplay;

namespace x11 {

// Qt's connection to the X server, while the program runs on X11 with a display. Off
// screen Qt still answers for X11, but without a display.
struct QtConnection {
    xcb_connection_t* connection;
    _XDisplay* display;
};
std::optional<QtConnection> qtConnection();

// The atom of a name. With `onlyIfExists` the answer is none (0) where no client has
// named it yet: enough to tell that nobody owns or set anything by that name.
std::uint32_t atom(xcb_connection_t* connection, std::string_view name, bool onlyIfExists = false);

} // namespace x11
