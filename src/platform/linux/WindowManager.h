#pragma once

// Whether a window manager runs that can minimise a window and give it back from a
// taskbar: on X11, an EWMH window manager (one that names itself on the root window
// through _NET_SUPPORTING_WM_CHECK), on an X server of its own. A bare X server, XWayland
// (whose window manager may ignore minimising), or a display without X11, has none.
bool windowManagerMinimises();
