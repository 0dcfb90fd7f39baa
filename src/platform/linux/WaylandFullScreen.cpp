#include "platform/linux/WaylandFullScreen.h"

#include "platform/linux/QtWaylandObjects.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"

namespace wayland_fullscreen {

bool letCompositorChooseOutput(QWindow& window)
{
    if (!qt_wayland::isActive() || window.handle() == nullptr)
        return false;
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* toplevel = static_cast<xdg_toplevel*>(native->nativeResourceForWindow("xdg_toplevel", &window));
    if (toplevel == nullptr)
        return false;
    // No output: "the compositor should choose one", and compositors choose the one with
    // the keyboard focus or the pointer. Sent after Qt's own request for the window's
    // screen, this one is what the compositor maps the window with.
    xdg_toplevel_set_fullscreen(toplevel, nullptr);
    return wl_display_flush(qt_wayland::display()) >= 0;
}

} // namespace wayland_fullscreen
