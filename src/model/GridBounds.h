#pragma once

#include <algorithm>

// The grid sizes the launcher works with. Every count that reaches the grid (a
// stored setting, an imported document, a menu choice, the geometry) passes through
// these, so that a hand-edited preferences file cannot make `columns * rows`
// overflow or a folder panel try a million widths on every pointer move.
namespace grid_bounds {

inline constexpr long long minColumns = 3;
inline constexpr long long maxColumns = 12;
inline constexpr long long minRows = 2;
inline constexpr long long maxRows = 10;

constexpr long long columns(long long count)
{
    return std::clamp(count, minColumns, maxColumns);
}

constexpr long long rows(long long count)
{
    return std::clamp(count, minRows, maxRows);
}

} // namespace grid_bounds
