#pragma once

#include <QStringView>

// How the launcher window fades in and out on a window system.
enum class WindowFade {
    // The window's own opacity, which a compositing X11 desktop blends.
    windowOpacity,
    // The window paints its content faded over a transparent background, which the
    // compositor blends with the desktop (Wayland, where a window's opacity cannot be set,
    // and XWayland, whose window manager may ignore it).
    paintedOverDesktop,
    // Nothing blends windows (X11 without a compositor): the window paints its content
    // faded over a copy of the screen taken just before it showed.
    paintedOverScreenCopy,
};

// `onXWayland`: the X server is a Wayland compositor's (platform "xcb").
WindowFade windowFadeFor(QStringView platformName, bool compositorRuns, bool onXWayland = false);
