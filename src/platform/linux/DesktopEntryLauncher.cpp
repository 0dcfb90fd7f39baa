#include "platform/linux/DesktopEntryLauncher.h"

#include "platform/linux/LaunchContext.h"
#include "platform/linux/QtWaylandObjects.h"
#include "platform/linux/WaylandActivation.h"

#include <QGuiApplication>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <memory>

// Last: Xlib's macros (None, Bool, Status) would clash with the other headers.
#include <X11/Xlib.h>

namespace desktop_entry_launcher {

namespace {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// The display Qt draws on, by name: the launch talks to it over a connection of its own.
// None off screen and on Wayland.
std::optional<std::string> x11Display()
{
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr)
        return std::nullopt;
    return std::string(DisplayString(x11->display()));
}

// On Wayland the compositor's token for the program about to start, asked for only when
// GIO is about to start one that announces its start (StartupNotify=true).
std::function<std::optional<std::string>()> activationToken()
{
    if (!qt_wayland::isActive())
        return {};
    return [] { return wayland_activation::requestToken(QGuiApplication::focusWindow()); };
}

} // namespace

Expected<void> launch(const std::string& desktopFilePath, std::uint32_t eventTime)
{
    return prepare(desktopFilePath, eventTime)();
}

std::function<Expected<void>()> prepare(const std::string& desktopFilePath, std::uint32_t eventTime)
{
    std::shared_ptr<GDesktopAppInfo> info(g_desktop_app_info_new_from_filename(desktopFilePath.c_str()), ObjectUnref());
    if (!info) {
        return [desktopFilePath] {
            return Expected<void>(Error {desktopFilePath + " is not an application that can be started"});
        };
    }
    std::shared_ptr<GAppLaunchContext> context(
        makeLaunchContext({.x11Display = x11Display(), .eventTime = eventTime, .activationToken = activationToken()})
            .release(),
        LaunchContextRelease());
    prepareActivationToken(context.get(), G_APP_INFO(info.get()));
    return [info, context]() -> Expected<void> {
        GError* error = nullptr;
        if (g_app_info_launch(G_APP_INFO(info.get()), nullptr, context.get(), &error))
            return {};
        Error failure {error != nullptr ? error->message : "the application could not be started"};
        g_clear_error(&error);
        return failure;
    };
}

} // namespace desktop_entry_launcher
