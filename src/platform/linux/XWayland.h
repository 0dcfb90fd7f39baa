#pragma once

#include <string>
#include <vector>

// Whether the program's X server is XWayland, the X server a Wayland compositor runs for
// X11 programs (Qt's xcb platform in a Wayland session). Its window manager is the
// compositor's, which may ignore what X11 desktops honour (sway's ignores a window's
// opacity and minimising), and its root window holds nothing of the desktop: the
// compositor draws the screen, not the X server.
bool onXWayland();

// What the X server's outputs are called tells: XWayland names its own "XWAYLAND0",
// "XWAYLAND1" and so on, where an X server of real screens names their connectors.
bool namesXWaylandOutputs(const std::vector<std::string>& outputNames);
