#include "platform/linux/Compositor.h"

#include "platform/linux/X11Connection.h"

#include <QGuiApplication>
#include <QScreen>
#include <qpa/qplatformnativeinterface.h>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace {

// The EWMH rule: a compositing manager owns the selection _NET_WM_CM_S<screen>.
bool x11CompositorRuns(xcb_connection_t* connection, Display* display)
{
    const xcb_atom_t selection
        = x11::atom(connection, "_NET_WM_CM_S" + std::to_string(DefaultScreen(display)), /*onlyIfExists=*/true);
    // The lookup creates no atom, so none here means the server does not know the selection's name
    // and nobody can own it.
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (owner == nullptr)
        return false;
    const bool owned = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

} // namespace

bool compositorRuns()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return true;
    const auto x11 = x11::qtConnection();
    if (!x11)
        return false;
    // Qt follows the selection itself, through the X server's selection events: asking it
    // costs no round trip to the server, which showing the launcher would wait for.
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (native != nullptr && screen != nullptr)
        return native->nativeResourceForScreen(QByteArrayLiteral("compositingenabled"), screen) != nullptr;
    return x11CompositorRuns(x11->connection, x11->display);
}
