#pragma once

#include "views/DesktopBackdropSource.h"

#include <QStringView>

#include <memory>

// The desktop backdrop that suits the display server Qt runs on (its platform name):
// a copy of the screen on X11; the desktop's wallpaper on Wayland, where no client may
// read the screen, and on XWayland (`onXWayland`), whose root window holds none of it.
// Elsewhere (the offscreen platform of the tests) the X11 source, which reads nothing
// there, so the background shows its tint.
std::unique_ptr<DesktopBackdropSource> desktopBackdropFor(QStringView platformName, bool onXWayland = false);
