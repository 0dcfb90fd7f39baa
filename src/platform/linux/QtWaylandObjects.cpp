/*
 * Fetches Wayland handles from Qt's platform interface by resource name. Every lookup passes
 * through native(), which gives null off Wayland, so each function then returns null or 0.
 */
#include "platform/linux/QtWaylandObjects.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

namespace qt_wayland {

namespace {

QPlatformNativeInterface* native()
{
    return isActive() ? QGuiApplication::platformNativeInterface() : nullptr;
}

} // namespace

bool isActive()
{
    // May be asked before the application object exists; the prefix also matches names such as
    // "wayland-egl".
    return qGuiApp != nullptr && QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

wl_display* display()
{
    auto* interface = native();
    return interface != nullptr ? static_cast<wl_display*>(interface->nativeResourceForIntegration("wl_display"))
                                : nullptr;
}

wl_surface* surface(QWindow& window)
{
    auto* interface = native();
    // A QWindow has no handle until its platform window is created, so there is no surface to ask
    // for.
    if (interface == nullptr || window.handle() == nullptr)
        return nullptr;
    return static_cast<wl_surface*>(interface->nativeResourceForWindow("surface", &window));
}

wl_output* output(QScreen& screen)
{
    auto* interface = native();
    return interface != nullptr ? static_cast<wl_output*>(interface->nativeResourceForScreen("output", &screen))
                                : nullptr;
}

wl_seat* seat()
{
    auto* interface = native();
    return interface != nullptr ? static_cast<wl_seat*>(interface->nativeResourceForIntegration("wl_seat")) : nullptr;
}

std::uint32_t lastInputSerial()
{
    auto* interface = native();
    if (interface == nullptr)
        return 0;
    // The serial travels as the pointer's value, so it is converted back to a number and not
    // dereferenced.
    return static_cast<std::uint32_t>(reinterpret_cast<quintptr>(interface->nativeResourceForIntegration("serial")));
}

} // namespace qt_wayland
