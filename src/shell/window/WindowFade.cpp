#include "shell/window/WindowFade.h"

WindowFade windowFadeFor(QStringView platformName, bool compositorRuns)
{
    if (platformName == u"xcb")
        return compositorRuns ? WindowFade::windowOpacity : WindowFade::paintedOverScreenCopy;
    // Wayland, and platforms without a desktop behind (off screen): nothing but our own
    // painting can fade there, and asking for window opacity only earns a warning.
    return WindowFade::paintedOverDesktop;
}
