#pragma once

#include <array>
#include <utility>

// The grid sizes the settings menu offers, as (columns, rows), smallest first.
inline constexpr std::array<std::pair<long long, long long>, 6> gridPresets{{
    {5, 4}, {6, 4}, {7, 5}, {8, 5}, {8, 6}, {9, 6},
}};
