#pragma once

#include "platform/WindowManagerState.h"

// Tells when the window manager has given the hidden launcher's window back by itself, as
// it does when the user activates its taskbar entry. The program normally learns of that
// as its activation, but a window given back within a moment of being minimised may get
// the focus again before the toolkit ever counted the program inactive, and then no
// activation follows. What the window manager writes into WM_STATE tells it apart from
// the program's own showing, which this hears of first.
class RestoreByWindowManager {
public:
    // What the program last asked of the window.
    enum class Request { onScreen, putAway };
    enum class Launcher { shown, hidden };

    // The program asks for the window on screen (showing) or put away (minimised to its
    // taskbar entry or withdrawn, at the end of hiding).
    void noteRequest(Request request);
    // A new WM_STATE from the window manager. True when it is the window manager giving
    // back the window the program put away while the launcher is hidden: the user asking
    // for the launcher. A window that comes back once answers true once.
    bool noteState(WindowManagerState state, Launcher launcher);
    // The window has left the screen. A state is read some time after it was written, and
    // an Iconic that lasted less than that reads as the Normal after it; the unmapping of
    // a minimised or withdrawn window still tells, in its place among the events.
    void noteUnmapped();

private:
    Request m_request = Request::onScreen;
    // The window has been away since the program asked for that: a Normal before that is
    // still the old state, or the program's own showing.
    bool m_putAway = false;
};
