/*
 * Splits a tile index into page, row and column and works out the target of a move by arithmetic
 * alone. Pages before the last are full, so only moves down or to a later page can meet an empty
 * slot; those go through `onto`, which pulls the index back to the last tile.
 */
#include "model/FocusNavigation.h"

#include <algorithm>

std::optional<long long> focusTarget(long long from, FocusMove move, const FocusGrid& grid)
{
    const long long count = grid.count;
    const long long perPage = std::max(grid.perPage, 1LL);
    // `perPage` is raised to 1 first, because std::clamp needs a lower bound no greater than the
    // upper. Both divisors below are then at least 1.
    const long long columns = std::clamp(grid.columns, 1LL, perPage);
    if (count <= 0 || from < 0 || from >= count)
        return std::nullopt;
    const long long page = from / perPage;
    const long long lastPage = (count - 1) / perPage;
    const long long slot = from % perPage;
    const long long row = slot / columns;
    const long long column = slot % columns;
    const long long pageStart = page * perPage;
    const long long pageEnd = std::min(pageStart + perPage, count); // one past the page's last tile
    const auto onto = [&](long long index) -> std::optional<long long> {
        if (index == from)
            return std::nullopt;
        return std::min(index, count - 1);
    };

    switch (move) {
    case FocusMove::left:
        if (column > 0)
            return from - 1;
        if (page == 0)
            return std::nullopt;
        // With 20 slots in rows of 5, Left from tile 25 (page 1, row 1, column 0) gives 0 + 5 + 4
        // = 9.
        return (page - 1) * perPage + row * columns + columns - 1;
    case FocusMove::right:
        if (column + 1 < columns && slot + 1 < perPage)
            return from + 1 < count ? std::optional(from + 1) : std::nullopt;
        if (page == lastPage)
            return std::nullopt;
        return onto((page + 1) * perPage + row * columns);
    case FocusMove::up:
        if (row == 0)
            return std::nullopt;
        return from - columns;
    case FocusMove::down:
        // Only the start of the next row has to exist: with 13 tiles in rows of 5 on a page of 20,
        // Down from 8 aims at 13 and lands on 12.
        if (slot + columns >= perPage || pageStart + (row + 1) * columns >= count)
            return std::nullopt;
        return onto(from + columns);
    case FocusMove::next:
        return from + 1 < count ? std::optional(from + 1) : std::nullopt;
    case FocusMove::previous:
        return from > 0 ? std::optional(from - 1) : std::nullopt;
    case FocusMove::pageFirst:
        return onto(pageStart);
    case FocusMove::pageLast:
        return onto(pageEnd - 1);
    case FocusMove::pageUp:
        if (page == 0)
            return std::nullopt;
        return from - perPage;
    case FocusMove::pageDown:
        if (page == lastPage)
            return std::nullopt;
        return onto(from + perPage);
    }
    return std::nullopt;
}
