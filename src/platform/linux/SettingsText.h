#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Reading the small text files desktops keep their settings in (key files, configs).
namespace settings_text {

// The whole file; nothing when it cannot be read.
std::optional<std::string> read(const std::filesystem::path& path);

// Without the blanks (spaces, tabs, carriage returns) at either end.
std::string_view trimmed(std::string_view text);

// A KConfig value with its escapes undone: a leading space written \s, and \\ \t \n.
std::string kconfigUnescaped(std::string_view value);

// The value of `key` in `[group]` of an INI-style key file (GTK's settings.ini, KDE's
// kdeglobals): the last one when a key repeats, as both toolkits read them; without
// KDE's flags after the key ("Theme[$e]"); a value in double quotes without them.
// Nothing when the group or key is missing. KDE's escapes (\s, \t, \n, \\) are undone.
std::optional<std::string> iniValue(std::string_view text, std::string_view group, std::string_view key);

} // namespace settings_text
