#include "model/FocusNavigation.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

struct Case {
    long long from;
    FocusMove move;
    std::optional<long long> expected;
};

// 23 tiles on pages of 2 rows × 5: page 0 holds 0–9, page 1 10–19, page 2 20–22.
void expectMoves(const FocusGrid& grid, const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        EXPECT_EQ(focusTarget(c.from, c.move, grid), c.expected)
            << "from " << c.from << " by move " << static_cast<int>(c.move);
    }
}

} // namespace

TEST(FocusNavigation, ArrowsFollowRowsAndColumnsAndCrossPagesSideways)
{
    using M = FocusMove;
    expectMoves({23, 10, 5}, {
                                 {0, M::right, 1},
                                 {4, M::right, 10},   // end of a row: the next page, same row
                                 {9, M::right, 15},
                                 {14, M::right, 20},
                                 {19, M::right, 22},  // that row is empty there: its last tile
                                 {22, M::right, {}},  // the very last tile
                                 {3, M::left, 2},
                                 {10, M::left, 4},    // start of a row: the previous page's row end
                                 {15, M::left, 9},
                                 {0, M::left, {}},
                                 {7, M::up, 2},
                                 {3, M::up, {}},      // the top row goes no higher
                                 {2, M::down, 7},
                                 {7, M::down, {}},    // nor the bottom row lower
                                 {20, M::down, {}},   // below is an empty row
                             });
    // A partly filled last row below: Down lands on the last tile.
    expectMoves({27, 10, 5}, {{23, M::down, 26}, {21, M::down, 26}, {20, M::down, 25}});
}

TEST(FocusNavigation, ReadingOrderPageEndsAndWholePages)
{
    using M = FocusMove;
    expectMoves({23, 10, 5}, {
                                 {9, M::next, 10},
                                 {22, M::next, {}},
                                 {10, M::previous, 9},
                                 {0, M::previous, {}},
                                 {13, M::pageFirst, 10},
                                 {10, M::pageFirst, {}},
                                 {13, M::pageLast, 19},
                                 {21, M::pageLast, 22},
                                 {13, M::pageUp, 3},
                                 {3, M::pageUp, {}},
                                 {3, M::pageDown, 13},
                                 {17, M::pageDown, 22}, // the same place is empty: the last tile
                                 {21, M::pageDown, {}},
                             });
}

TEST(FocusNavigation, NothingToRingOrARingOffTheTilesGoesNowhere)
{
    EXPECT_EQ(focusTarget(0, FocusMove::next, {0, 10, 5}), std::nullopt);
    EXPECT_EQ(focusTarget(23, FocusMove::previous, {23, 10, 5}), std::nullopt);
    EXPECT_EQ(focusTarget(-1, FocusMove::next, {23, 10, 5}), std::nullopt);
    // A single column: Left and Right are page turns that keep the row.
    EXPECT_EQ(focusTarget(1, FocusMove::right, {6, 3, 1}), 4);
    EXPECT_EQ(focusTarget(4, FocusMove::left, {6, 3, 1}), 1);
    EXPECT_EQ(focusTarget(1, FocusMove::down, {6, 3, 1}), 2);
}
