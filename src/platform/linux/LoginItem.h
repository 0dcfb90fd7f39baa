#pragma once

#include "base/Expected.h"

#include <string>

// Opening Tilewarden at login, through the desktop's XDG autostart folder: the entry
// "tilewarden.desktop" in $XDG_CONFIG_HOME/autostart. The program keeps no setting of its
// own; the file is the state, so a change made in the desktop's own settings shows.
namespace login_item {

// $XDG_CONFIG_HOME/autostart/tilewarden.desktop, read from the environment on each call.
std::string autostartPath();

// The file exists and does not say Hidden=true (which is how desktops switch an
// autostart entry off without deleting it).
bool isEnabled();

// Writes the entry atomically, starting `program` (an absolute path, or a name looked up
// in PATH) with --background, and naming it in TryExec. An entry that was switched off
// is replaced.
Expected<void> enable(const std::string& program);
// Removes the entry; nothing to do when there is none.
Expected<void> disable();

// Rewrites an entry of an earlier version, which starts the program without
// --background (covering the desktop at every login) or has no TryExec: only when it is
// enabled and starts a program of this one's name. Entries switched off, and other
// programs' entries, are left alone. True when it was rewritten.
Expected<bool> renewOlderEntry(const std::string& program);

// Registers when not enabled, unregisters when enabled.
Expected<void> toggle(const std::string& program);

// The text of the entry written by enable().
std::string entryText(const std::string& program);

} // namespace login_item
