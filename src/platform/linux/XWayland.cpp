#include "platform/linux/XWayland.h"

#include "platform/linux/X11Connection.h"

#include <QGuiApplication>
#include <QScreen>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view extensionName = "XWAYLAND";

// XWayland also has an extension of that name: asked once, the server stays the same.
bool serverHasXWaylandExtension(xcb_connection_t* connection)
{
    static std::optional<bool> known;
    if (!known) {
        xcb_query_extension_reply_t* reply = xcb_query_extension_reply(
            connection,
            xcb_query_extension(connection, static_cast<std::uint16_t>(extensionName.size()), extensionName.data()),
            nullptr);
        known = reply != nullptr && reply->present != 0;
        std::free(reply);
    }
    return *known;
}

} // namespace

bool namesXWaylandOutputs(const std::vector<std::string>& outputNames)
{
    for (const std::string& name : outputNames) {
        if (name.starts_with(extensionName))
            return true;
    }
    return false;
}

bool onXWayland()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    const auto x11 = x11::qtConnection();
    if (!x11)
        return false;
    // Qt has the outputs' names already: no round trip to the server for them.
    std::vector<std::string> names;
    for (const QScreen* screen : QGuiApplication::screens())
        names.push_back(screen->name().toStdString());
    return namesXWaylandOutputs(names) || serverHasXWaylandExtension(x11->connection);
}
