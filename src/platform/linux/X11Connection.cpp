/*
 * Finds the X11 connection Qt already holds and looks up atoms on a given connection. The
 * connection and display remain Qt's, so callers must not close them.
 */
#include "platform/linux/X11Connection.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace x11 {

std::optional<QtConnection> qtConnection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    const auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (native == nullptr || native->connection() == nullptr || native->display() == nullptr)
        return std::nullopt;
    return QtConnection {native->connection(), native->display()};
}

std::uint32_t atom(xcb_connection_t* connection, std::string_view name, bool onlyIfExists)
{
    // Waits for the server's answer. A failed request gives no reply and reads as XCB_ATOM_NONE,
    // just like a name not found.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, onlyIfExists ? 1 : 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr);
    const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t {XCB_ATOM_NONE};
    std::free(reply);
    return found;
}

} // namespace x11
