#pragma once

#include <functional>
#include <optional>
#include <string>

// Reads one environment variable; nothing when it is unset.
using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;

// The Qt platform to start on when the user has not named one in QT_QPA_PLATFORM: in a
// Wayland session, Wayland's own (X11's only when that fails), so that the launcher is a
// native client rather than an XWayland window; elsewhere nothing, and Qt chooses.
std::optional<std::string> qtPlatformForSession(const EnvironmentReader& environment);

// The process's own environment.
std::optional<std::string> processEnvironment(const char* name);
