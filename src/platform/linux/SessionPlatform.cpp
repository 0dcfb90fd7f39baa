#include "platform/linux/SessionPlatform.h"

#include <cstdlib>

std::optional<std::string> qtPlatformForSession(const EnvironmentReader& environment)
{
    const auto nonEmpty = [&](const char* name) {
        const auto value = environment(name);
        return value && !value->empty() ? value : std::nullopt;
    };
    if (nonEmpty("QT_QPA_PLATFORM"))
        return std::nullopt;
    // A Wayland session sets both; a compositor nested for testing may set only the
    // display. XWayland's DISPLAY is set in such sessions too, so it says nothing.
    if (nonEmpty("WAYLAND_DISPLAY") || environment("XDG_SESSION_TYPE") == std::optional<std::string>("wayland"))
        return "wayland;xcb";
    return std::nullopt;
}

std::optional<std::string> processEnvironment(const char* name)
{
    if (const char* value = std::getenv(name))
        return std::string(value);
    return std::nullopt;
}
