#pragma once

class QWindow;

namespace wayland_fullscreen {

// Asks the compositor to make the shown full-screen `window` cover the output it chooses
// itself, the one the user is on, instead of the one Qt names: Qt always names the
// window's screen, which on Wayland is only where the window last was. Call it right
// after the window is shown and before its first frame, so that the compositor places the
// window once. False where there is no Wayland toplevel to ask for (other platforms, a
// hidden window).
bool letCompositorChooseOutput(QWindow& window);

} // namespace wayland_fullscreen
