#pragma once

namespace x11 {

// Makes the X server's time now the time of the program's last user action, for a showing
// that a command of the user's asks for over the instance socket (a desktop shortcut or a
// terminal running `tilewarden --show`). Window managers' focus-stealing prevention weighs
// that time against the typing in other programs: with the time of the last key the
// launcher itself saw, mutter refuses it the keyboard and leaves its window minimised. Does
// nothing off X11.
void takeServerTimeAsUserTime();

} // namespace x11
