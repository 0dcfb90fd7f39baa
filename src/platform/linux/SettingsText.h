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

} // namespace settings_text
