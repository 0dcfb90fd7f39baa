#include "platform/linux/WindowManager.h"

#include "platform/linux/X11Connection.h"
#include "platform/linux/XWayland.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

namespace {

std::optional<xcb_window_t> windowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_ATOM_WINDOW, 0, 1), nullptr);
    std::optional<xcb_window_t> value;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

// The EWMH rule: the root names a child window, and that window names itself, so that a
// property left behind by a window manager that has gone does not count.
bool ewmhWindowManagerRuns(xcb_connection_t* connection)
{
    const xcb_atom_t check = x11::atom(connection, "_NET_SUPPORTING_WM_CHECK", /*onlyIfExists=*/true);
    if (check == XCB_ATOM_NONE)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr)
        return false;
    const auto child = windowProperty(connection, screen->root, check);
    return child && windowProperty(connection, *child, check) == child;
}

} // namespace

bool windowManagerMinimises()
{
    const auto x11 = x11::qtConnection();
    // XWayland's window manager is the Wayland compositor's: sway's names itself and
    // ignores a minimise, so that the window would stay where it is, blank and focused.
    // Withdrawn, the window goes wherever XWayland runs.
    return x11 && !onXWayland() && ewmhWindowManagerRuns(x11->connection);
}
