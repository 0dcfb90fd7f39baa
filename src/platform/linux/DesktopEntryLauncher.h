#pragma once

#include "catalog/Expected.h"

#include <optional>
#include <string>

// Starts the application of a desktop entry the way the desktop does: GIO expands the
// field codes, honours Terminal=true, D-Bus activation and startup notification, and
// never runs the Exec line through a shell.
namespace desktop_entry_launcher {

// Nothing on success; otherwise why the entry could not be started.
std::optional<Error> launch(const std::string& desktopFilePath);

} // namespace desktop_entry_launcher
