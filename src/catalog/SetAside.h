#pragma once

#include <optional>
#include <string>
#include <string_view>

// Keeping a damaged file for the user instead of losing it.
namespace set_aside {

// Moves the file (or whatever else) at `path` into `folder` under the first free name of
// prefix + stamp + ".json", prefix + stamp + "-2.json", prefix + stamp + "-3.json", …;
// when it cannot be moved, copies its bytes there. The name used, or nothing when the
// file could be neither moved nor copied (then it is still at `path`).
std::optional<std::string> keep(const std::string& path, const std::string& folder, std::string_view prefix,
                                std::string_view stamp);

} // namespace set_aside
