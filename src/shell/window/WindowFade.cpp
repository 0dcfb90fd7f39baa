#include "shell/window/WindowFade.h"

WindowFade windowFadeFor(QStringView platformName, bool compositorRuns, bool onXWayland)
{
    // The Wayland compositor owns XWayland's compositing selection, and blends a
    // translucent window as it does its own clients; sway's ignores the window's opacity.
    if (platformName == u"xcb" && !onXWayland)
        return compositorRuns ? WindowFade::windowOpacity : WindowFade::paintedOverScreenCopy;
    // Wayland, and platforms without a desktop behind (off screen): nothing but our own
    // painting can fade there, and asking for window opacity only earns a warning.
    return WindowFade::paintedOverDesktop;
}
