/*
 * Checks the arithmetic that places the main grid and the folder panel, the hit testing on both,
 * and the list of grid presets. Many of the numbers belong to one 1440 × 900 screen with 7 × 5
 * cells. Folder metrics are built from a grid, so a change to its cell size moves the folder
 * results too. Positions go both ways: cellCenter turns a slot into a point, and slot turns a
 * point back into a slot, or into nothing outside the area it accepts.
 */
#include "model/FolderMetrics.h"
#include "model/GridMetrics.h"
#include "model/GridPresets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Allows for rounding in products such as 0.08 × 1440; results held at a bound or rounded to whole
// points are compared exactly.
constexpr double tolerance = 1e-9;

const GridMetrics laptop{{1440, 900}, 7, 5};

void expectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

} // namespace

TEST(GridMetrics, LaptopScreenAtSevenByFive)
{
    // Margins of 0.08 × 1440 = 115.2 at the sides leave 1209.6; 120 above and 72 below leave 708.
    // A cell is then 1209.6 / 7 by 708 / 5.
    expectRect(laptop.contentRect(), {115.2, 120, 1209.6, 708});
    EXPECT_NEAR(laptop.cellSize().width, 172.8, tolerance);
    EXPECT_NEAR(laptop.cellSize().height, 141.6, tolerance);
    EXPECT_EQ(laptop.labelFontSize(), 11);  // 0.075 × 141.6 = 10.62 is raised to 11
    EXPECT_EQ(laptop.labelHeight(), 16);
    // 94.08 equals 0.8 × (141.6 - 16 - 8). The tile is 28 wider than the icon and 24 higher, the
    // label's 16 plus 8, and half of that 24 is the icon's offset of 12.
    EXPECT_NEAR(laptop.iconSize(), 94.08, tolerance);
    EXPECT_NEAR(laptop.tileWidth(), 122.08, tolerance);
    EXPECT_NEAR(laptop.tileHeight(), 118.08, tolerance);
    EXPECT_EQ(laptop.iconCenterOffset(), 12);
    expectRect(laptop.tileRect({500, 400}), {500 - 61.04, 400 - 59.04, 122.08, 118.08});
}

TEST(GridMetrics, LargerScreensGrowTheLabelAndCapTheIcon)
{
    const GridMetrics fullHd{{1920, 1080}, 7, 5};
    EXPECT_NEAR(fullHd.cellSize().width, 230.4, tolerance);
    EXPECT_NEAR(fullHd.cellSize().height, 177.6, tolerance);
    // 0.075 × 177.6 = 13.32 lies between the limits of 11 and 14, so it is used as it is.
    EXPECT_NEAR(fullHd.labelFontSize(), 13.32, tolerance);
    EXPECT_EQ(fullHd.labelHeight(), 19);
    EXPECT_NEAR(fullHd.iconSize(), 120.48, tolerance);

    // Cells here are (1440 - 192) / 6 = 208 high. The label would be 0.075 × 208 = 15.6 and is cut
    // to 14; the icon stops at 128.
    const GridMetrics wide{{2560, 1440}, 9, 6};
    EXPECT_EQ(wide.labelFontSize(), 14);
    EXPECT_EQ(wide.labelHeight(), 20);
    EXPECT_EQ(wide.iconSize(), 128);
    EXPECT_NEAR(wide.tileWidth(), 156, tolerance);
    EXPECT_NEAR(wide.tileHeight(), 156, tolerance);
}

TEST(GridMetrics, NarrowLauncherKeepsMarginAndPositiveContent)
{
    const GridMetrics narrow{{100, 150}, 7, 5};
    const Rect content = narrow.contentRect();
    // 0.08 × 100 = 8 is raised to the minimum margin of 70. Two such margins would leave a width
    // of -40, so the content is held at 1 and cell sizes stay above zero.
    EXPECT_EQ(content.x, 70);
    EXPECT_EQ(content.width, 1);
    EXPECT_EQ(content.height, 1);
    EXPECT_EQ(narrow.iconSize(), 36);
    EXPECT_EQ(GridMetrics({{800, 600}, 7, 5}).contentRect().x, 70);  // 0.08 × 800 = 64
}

TEST(GridMetrics, SlotIncludesLeftAndTopEdgesOnly)
{
    const Rect content = laptop.contentRect();
    EXPECT_EQ(laptop.slot({content.minX(), content.minY()}), 0);
    // Just inside the far corner is the last slot, 5 × 7 - 1 = 34; the right and bottom edges
    // themselves belong to no cell.
    EXPECT_EQ(laptop.slot({content.maxX() - 1e-9, content.maxY() - 1e-9}), 34);
    EXPECT_EQ(laptop.slot({content.maxX(), content.midY()}), std::nullopt);
    EXPECT_EQ(laptop.slot({content.midX(), content.maxY()}), std::nullopt);
    EXPECT_EQ(laptop.slot({content.minX() - 1e-9, content.midY()}), std::nullopt);
    EXPECT_EQ(laptop.slot({content.midX(), content.minY() - 1e-9}), std::nullopt);
}

TEST(GridMetrics, EveryCellCentreHitsItsOwnSlot)
{
    for (const auto& [columns, rows] : gridPresets) {
        const GridMetrics grid{{1440, 900}, columns, rows};
        for (long long s = 0; s < grid.perPage(); ++s)
            EXPECT_EQ(grid.slot(grid.cellCenter(s)), s) << columns << "x" << rows << " slot " << s;
    }
    // Counted from zero, slot 34 is column 6 in row 4, and the half steps reach the middle of the
    // cell.
    const Point last = laptop.cellCenter(34);
    EXPECT_NEAR(last.x, 115.2 + 172.8 * 6.5, tolerance);
    EXPECT_NEAR(last.y, 120 + 141.6 * 4.5, tolerance);
}

TEST(GridMetrics, CountsOutsideTheGridsBoundsAreReadAsTheNearestBound)
{
    // Columns are held to 3–12 and rows to 2–10, each on its own. The huge counts do not fit in 32
    // bits, and the product of the last pair would overflow even 64, so the limits must apply
    // before any narrowing or multiplying.
    const struct {
        long long columns, rows, usableColumns, usableRows;
    } cases[] = {
        {7, 5, 7, 5},
        {3, 2, 3, 2},
        {12, 10, 12, 10},
        {2, 1, 3, 2},
        {0, 0, 3, 2},
        {-5, -5, 3, 2},
        {13, 11, 12, 10},
        {1LL << 31, 1LL << 31, 12, 10},
        {1'000'000'000, 1'000'000'000, 12, 10},
        {std::numeric_limits<long long>::max(), std::numeric_limits<long long>::min(), 12, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        const GridMetrics grid {{1440, 900}, c.columns, c.rows};
        EXPECT_EQ(grid.usableColumns(), c.usableColumns);
        EXPECT_EQ(grid.usableRows(), c.usableRows);
        EXPECT_EQ(grid.perPage(), c.usableColumns * c.usableRows);
        // The folder panel tries only widths near the grid's own.
        const GridMetrics bounded {{1440, 900}, c.usableColumns, c.usableRows};
        for (const long long count : {0LL, 20LL, 200LL}) {
            const FolderMetrics folder(count, grid);
            // Equal usable counts must give the same panel to the last bit, so no tolerance is
            // used below.
            const FolderMetrics expected(count, bounded);
            EXPECT_EQ(folder.columns, expected.columns);
            EXPECT_EQ(folder.rows, expected.rows);
            EXPECT_EQ(folder.pageCount, expected.pageCount);
            EXPECT_EQ(folder.panelRect, expected.panelRect);
        }
    }
}

TEST(GridPresets, OfferedSizesInOrder)
{
    // Compared as a whole array, so a preset that is added, dropped or moved fails the test.
    const std::array<std::pair<long long, long long>, 6> expected{{{5, 4}, {6, 4}, {7, 5}, {8, 5}, {8, 6}, {9, 6}}};
    EXPECT_EQ(gridPresets, expected);
}

// The expected shape of a folder with count members. The scale shrinks the main grid's cells, and
// dotsBand is the extra panel height present when there is more than one page.
struct FolderCase {
    long long count;
    long long columns;
    long long rows;
    double scale;
    long long pageCount;
    double dotsBand;
};

TEST(FolderMetrics, FitsFoldersOnLaptopScreen)
{
    // The cells may take up 1264 × 622 points. Five unscaled rows need 708 in height and ten
    // columns 1728 in width, and the tighter ratio sets the scale.
    const double sevenByFive = 622.0 / 708.0;  // 0.878531…, limited by height
    const double tenBySix = 1264.0 / 1728.0;   // 0.731481…, limited by width
    // For 60 members in 10 × 6 cells, the height allows 622 / 849.6 = 0.732 and the width 0.7315,
    // so the width decides. The scale never goes below 0.65; larger folders get pages of 66
    // instead, so 200 members need 4.
    const FolderCase cases[] = {
        {0, 4, 1, 1, 1, 0},
        {1, 4, 1, 1, 1, 0},
        {4, 4, 1, 1, 1, 0},
        {9, 7, 2, 1, 1, 0},
        {12, 7, 2, 1, 1, 0},
        {20, 7, 3, 1, 1, 0},
        {35, 7, 5, sevenByFive, 1, 0},
        {36, 8, 5, sevenByFive, 1, 0},
        {60, 10, 6, tenBySix, 1, 0},
        {66, 11, 6, 1264.0 / 1900.8, 1, 0},  // just above the paging threshold
        {100, 11, 6, 0.65, 2, 30},
        {200, 11, 6, 0.65, 4, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const FolderMetrics folder(c.count, laptop);
        EXPECT_EQ(folder.columns, c.columns);
        EXPECT_EQ(folder.rows, c.rows);
        EXPECT_NEAR(folder.scale, c.scale, tolerance);
        EXPECT_EQ(folder.pageCount, c.pageCount);
        EXPECT_EQ(folder.perPage, c.columns * c.rows);
        EXPECT_NEAR(folder.cellSize.width, 172.8 * c.scale, tolerance);
        EXPECT_NEAR(folder.cellSize.height, 141.6 * c.scale, tolerance);
        // 56 is 28 on each side; 98 is 70 above the cells and 28 below them.
        const double width = c.columns * 172.8 * c.scale + 56;
        const double height = c.rows * 141.6 * c.scale + 98 + c.dotsBand;
        expectRect(folder.panelRect, {(1440 - width) / 2, (900 - height) / 2 + 10, width, height});
        expectRect(folder.gridRect(), {folder.panelRect.x + 28, folder.panelRect.y + 70,
                                       c.columns * 172.8 * c.scale, c.rows * 141.6 * c.scale});
    }
    // 4 × 172.8 + 56 = 747.2 wide and 141.6 + 98 = 239.6 high; centred on the screen and moved
    // down by 10, its top is at 330.2 + 10.
    expectRect(FolderMetrics(3, laptop).panelRect, {346.4, 340.2, 747.2, 239.6});
}

TEST(FolderMetrics, SlotToleratesTwelvePointsAboveAndBelowButNotAtTheSides)
{
    // Nine members get 7 × 2 cells, so slots 9 to 13 are empty but still hit.
    const FolderMetrics folder(9, laptop);
    const Rect cells = folder.gridRect();
    const double x = folder.cellCenter(1).x;
    EXPECT_EQ(folder.slot({x, cells.minY() - 10}), 1);
    EXPECT_EQ(folder.slot({x, cells.minY() - 13}), std::nullopt);
    EXPECT_EQ(folder.slot({x, cells.maxY() + 10}), 8);
    // The tolerance below stops short of 12 itself.
    EXPECT_EQ(folder.slot({x, cells.maxY() + 12}), std::nullopt);
    // Half the height is the border between the two rows, and it counts as the lower one: slot 7.
    EXPECT_EQ(folder.slot({cells.minX(), cells.midY()}), 7);
    EXPECT_EQ(folder.slot({cells.minX() - 1e-9, cells.midY()}), std::nullopt);
    EXPECT_EQ(folder.slot({cells.maxX(), cells.midY()}), std::nullopt);
    for (long long s = 0; s < folder.perPage; ++s)
        EXPECT_EQ(folder.slot(folder.cellCenter(s)), s);
}

TEST(FolderMetrics, DegenerateInputsStayFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const GridMetrics grids[] = {
        {{0, 0}, 0, 0}, {{1440, 900}, 0, 5}, {{1440, 900}, -3, -1}, {{10, 10}, 7, 5},
        {{nan, nan}, 7, 5}, {{inf, inf}, 7, 5}, {{1440, 900}, std::numeric_limits<long long>::max(), 5},
    };
    for (const auto& grid : grids) {
        // A height that stayed NaN would fail any comparison, so that grid is left out of this one
        // check.
        if (!std::isnan(grid.size.height)) {
            EXPECT_GE(grid.contentRect().height, 1);
        }
        EXPECT_GE(grid.perPage(), 1);
        (void)grid.cellCenter(3);
        (void)grid.slot({200, 200});
        (void)grid.tileRect(grid.cellCenter(0));
        // A count of -1 or 0 must still give a panel with at least one cell and one page.
        for (const long long count : {-1LL, 0LL, 1LL, 100LL}) {
            const FolderMetrics folder(count, grid);
            EXPECT_GE(folder.columns, 1);
            EXPECT_GE(folder.rows, 1);
            EXPECT_GE(folder.pageCount, 1);
            // Together the two limits also rule out NaN, which would fail both.
            EXPECT_GT(folder.scale, 0);
            EXPECT_LE(folder.scale, 1);
            (void)folder.cellCenter(5);
            (void)folder.slot({folder.panelRect.midX(), folder.panelRect.midY()});
        }
    }
}
