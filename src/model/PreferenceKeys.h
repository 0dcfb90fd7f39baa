#pragma once

#include <string_view>

// The preference keys of the launcher's own settings. Stored files keep these names;
// changing one loses every user's setting.
namespace preference_keys {

inline constexpr std::string_view gridColumns = "gridColumns";
inline constexpr std::string_view gridRows = "gridRows";
inline constexpr std::string_view backgroundTheme = "backgroundTheme";

} // namespace preference_keys
