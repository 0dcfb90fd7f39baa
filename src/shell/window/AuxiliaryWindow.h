#pragma once

class QWidget;

// The program's windows other than the launcher (alerts, confirmations, file dialogs, the
// backup list, the about box) when the launcher is hiding or hidden. Such a window must not
// belong to the launcher's window: a window manager minimises or withdraws the windows
// transient for a window together with it (xfwm4 and openbox do), and X11 window managers
// take a dialog that names no window of its own as belonging to every window of the
// program, which Qt makes of a dialog without a parent. Main thread only.
namespace auxiliary_window {

// Makes `window` a top-level window of its own, transient for none, kept above the desktop
// and the launcher. Call before it is shown.
void standAlone(QWidget& window);

// Brings `window` forward with the keyboard: given back when the window manager minimised
// it, raised and activated. Does nothing to a window that is not shown.
void bringForward(QWidget& window);

// Brings `window` forward once it is on screen: for a dialog about to run its own loop.
void bringForwardWhenShown(QWidget& window);

} // namespace auxiliary_window
