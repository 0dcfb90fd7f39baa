/*
 * Derives the layout of a grid page in a chain: the window size gives the content area, that gives
 * the cell, and the cell gives the label, icon and tile sizes. The label is sized before the icon,
 * which takes its share of the height left over, so `labelHeight` must not come to depend on
 * `iconSize`. `cellCenter` and `slot` convert between slots and points over the same cells.
 */
#include "model/GridMetrics.h"

#include "model/GridBounds.h"

#include <algorithm>
#include <cmath>

namespace {

// Bands above and below the cells hold the search field and the page dots.
constexpr double searchBand = 120;
constexpr double dotsBand = 72;
constexpr double labelGap = 8;

} // namespace

long long GridMetrics::usableColumns() const
{
    return grid_bounds::columns(columns);
}

long long GridMetrics::usableRows() const
{
    return grid_bounds::rows(rows);
}

Rect GridMetrics::contentRect() const
{
    // The side margin is 8% of the width but at least 70: a width of 1000 leaves 840, one of 800
    // leaves 660. The floor of 1 keeps cells positive in a tiny window, so later divisions stay
    // valid.
    const double margin = std::max(0.08 * size.width, 70.0);
    return {margin, searchBand, std::max(size.width - 2 * margin, 1.0),
            std::max(size.height - searchBand - dotsBand, 1.0)};
}

Size GridMetrics::cellSize() const
{
    const Rect content = contentRect();
    return {content.width / static_cast<double>(usableColumns()),
            content.height / static_cast<double>(usableRows())};
}

Point GridMetrics::cellCenter(long long slot) const
{
    const long long row = slot / usableColumns();
    const long long column = slot % usableColumns();
    const Rect content = contentRect();
    const Size cell = cellSize();
    return {content.minX() + cell.width * (static_cast<double>(column) + 0.5),
            content.minY() + cell.height * (static_cast<double>(row) + 0.5)};
}

// A point in the margins or bands gives nothing. Inside the content area the slot is returned
// whether or not an item occupies it.
std::optional<long long> GridMetrics::slot(Point p) const
{
    const Rect content = contentRect();
    if (!content.contains(p))
        return std::nullopt;
    const Size cell = cellSize();
    // The quotients are below the counts (up to rounding) because p lies inside.
    const auto column = std::min(usableColumns() - 1, static_cast<long long>((p.x - content.minX()) / cell.width));
    const auto row = std::min(usableRows() - 1, static_cast<long long>((p.y - content.minY()) / cell.height));
    return row * usableColumns() + column;
}

double GridMetrics::labelFontSize() const
{
    return std::min(14.0, std::max(11.0, 0.075 * cellSize().height));
}

double GridMetrics::labelHeight() const
{
    return std::ceil(1.4 * labelFontSize());
}

double GridMetrics::iconSize() const
{
    const Size cell = cellSize();
    // A cell of 120 × 160 has a 12-point label 17 high, so the icon gets min(74.4, 0.8 × 135 =
    // 108) = 74.4. The limits of 36 and 128 are applied after this fit.
    const double fitted = std::min(0.62 * cell.width, 0.8 * (cell.height - labelHeight() - labelGap));
    return std::min(128.0, std::max(36.0, fitted));
}

double GridMetrics::tileWidth() const
{
    return std::min(iconSize() + 28, cellSize().width);
}

double GridMetrics::tileHeight() const
{
    return iconSize() + labelGap + labelHeight();
}

Rect GridMetrics::tileRect(Point tileCenter) const
{
    return Rect::centered(tileCenter, {tileWidth(), tileHeight()});
}

double GridMetrics::iconCenterOffset() const
{
    // Half of what lies below the icon: a label of 17 and the gap of 8 raise the icon's centre by
    // 12.5.
    return (labelHeight() + labelGap) / 2;
}
