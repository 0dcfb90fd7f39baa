#pragma once

#include "base/Expected.h"

#include <cstdint>
#include <functional>
#include <string>

// Starts the application of a desktop entry the way the desktop does: GIO expands the
// field codes, honours Terminal=true, D-Bus activation and startup notification, and
// never runs the Exec line through a shell.
namespace desktop_entry_launcher {

// Succeeds, or says why the entry could not be started. `eventTime` is the X
// server time of the user's action that opened it (0: unknown, the time of the launch is
// used): window managers let the program's window come to the front for that action.
Expected<void> launch(const std::string& desktopFilePath, std::uint32_t eventTime);

// The same in two steps: what must come from the moment of the user's action is taken now
// (on Wayland the activation token, which compositors grant only to the window with the
// keyboard focus), and the program starts when the returned function is called.
std::function<Expected<void>()> prepare(const std::string& desktopFilePath, std::uint32_t eventTime);

} // namespace desktop_entry_launcher
