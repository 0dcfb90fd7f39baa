#pragma once

#include <array>
#include <optional>
#include <string_view>

enum class BackgroundTheme { blue, purple, green };

inline constexpr std::array<BackgroundTheme, 3> allBackgroundThemes {
    BackgroundTheme::blue, BackgroundTheme::purple, BackgroundTheme::green};

std::string_view rawValue(BackgroundTheme theme);
// No theme for any text other than the three raw values.
std::optional<BackgroundTheme> backgroundThemeFrom(std::string_view raw);
