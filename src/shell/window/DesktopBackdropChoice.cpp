#include "shell/window/DesktopBackdropChoice.h"

#include "shell/window/WallpaperBackdrop.h"
#include "shell/window/X11DesktopBackdrop.h"

std::unique_ptr<DesktopBackdropSource> desktopBackdropFor(QStringView platformName, bool onXWayland)
{
    // "wayland", or "wayland-egl" and the like where a user names the integration.
    if (platformName.startsWith(QLatin1String("wayland")) || (platformName == u"xcb" && onXWayland))
        return std::make_unique<WallpaperBackdrop>();
    return std::make_unique<X11DesktopBackdrop>();
}
