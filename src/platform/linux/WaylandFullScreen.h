#pragma once

class QWindow;

namespace wayland_fullscreen {

// Asks the compositor to make the shown `window` full screen on the output it chooses
// itself: the one the compositor placed the window on, where the user is. Qt's own
// request always names the window's screen, which on Wayland is only where the window
// last was: show the window plain, then call this once its first frame is out. False where
// there is no Wayland toplevel to ask for (other platforms, a hidden window).
bool makeFullScreenWhereItIs(QWindow& window);

} // namespace wayland_fullscreen
