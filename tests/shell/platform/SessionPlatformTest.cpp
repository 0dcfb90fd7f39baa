/*
 * Feeds made-up session environments to qtPlatformForSession and compares the Qt platform list it
 * returns. Each row's map is reached through a small reader function, the way the code under test
 * asks for variables. A Wayland session yields "wayland;xcb", while an explicit QT_QPA_PLATFORM,
 * an X11 session or no display yields no value.
 */
#include "platform/linux/SessionPlatform.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(SessionPlatform, AWaylandSessionStartsNativelyUnlessTheUserChoseAPlatform)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> environment;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"a Wayland session with XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}},
         "wayland;xcb"},
        {"GNOME's Wayland session", {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_CURRENT_DESKTOP", "GNOME"}}, "wayland;xcb"},
        {"a session type without a display name", {{"XDG_SESSION_TYPE", "wayland"}}, "wayland;xcb"},
        {"the user asked for XWayland", {{"WAYLAND_DISPLAY", "wayland-0"}, {"QT_QPA_PLATFORM", "xcb"}}, std::nullopt},
        {"an X11 session", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, std::nullopt},
        {"an empty display name", {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ":1"}}, std::nullopt},
        {"no display at all", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        // Keeps an unset variable apart from an empty one: WAYLAND_DISPLAY set to "" arrives as an
        // empty string, and that row still expects no platform.
        const auto read = [&](const char* name) -> std::optional<std::string> {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? std::nullopt : std::optional(found->second);
        };
        EXPECT_EQ(qtPlatformForSession(read), c.expected) << c.name;
    }
}

} // namespace
