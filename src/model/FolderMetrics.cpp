/*
 * Chooses the columns, rows and scale of the open folder's panel and places the panel on the
 * screen. The constructor settles all of this once, and the other methods only read it.
 * `cellCenter` and `slot` both start from `gridRect`, so positions and hits refer to the same
 * cells.
 */
#include "model/FolderMetrics.h"

#include "model/Pager.h"

#include <algorithm>

namespace {

// Room the panel leaves around itself on the screen.
constexpr double horizontalChrome = 120 + 56;
// The 70 and 28 here and the 56 above repeat the panel's default title height and padding, so what
// remains is room for cells alone. They have to change together.
constexpr double verticalChrome = 180 + 70 + 28;
constexpr double pagedScale = 0.65;
constexpr double pageDotsBand = 30;
// A wider layout must beat the best so far by more than this to be chosen.
constexpr double scaleMargin = 0.001;
// A drop slightly above or below the cells still lands in the nearest row.
constexpr double verticalSlack = 12;

// Expects n ≥ 0 and d > 0. An n of 0 gives 0, which is why callers raise the result to at least 1.
long long ceilDiv(long long n, long long d)
{
    return n / d + (n % d != 0 ? 1 : 0);
}

// Truncates a floating count into 1 … maxValue; NaN and non-positive values give 1.
long long truncatedCount(double value, long long maxValue)
{
    if (!(value >= 1))
        return 1;
    // Compared before the cast, because converting a double beyond the integer's range is
    // undefined behaviour.
    if (value >= static_cast<double>(maxValue))
        return maxValue;
    return static_cast<long long>(value);
}

} // namespace

FolderMetrics::FolderMetrics(long long count, const GridMetrics& grid)
    : grid(grid)
{
    const long long n = std::max(count, 0LL);
    const Size cell = grid.cellSize();
    const long long gridColumns = grid.usableColumns();
    const double availableWidth = grid.size.width - horizontalChrome;
    const double availableHeight = grid.size.height - verticalChrome;

    const long long firstColumns = std::min(std::max(n, 4LL), gridColumns);
    const long long lastColumns = gridColumns + 6;
    double best = 0;
    long long bestColumns = firstColumns;
    bool fitsAtFullSize = false;
    double dotsBand = 0;

    // More columns never need more rows, so the width scale falls while the height scale holds or
    // grows; the smaller of the two decides. Ten applications in a grid of 7 columns start at 7 ×
    // 2, and at most 13 columns are tried.
    for (long long c = firstColumns; c <= lastColumns; ++c) {
        const long long r = std::max(ceilDiv(n, c), 1LL);
        const double widthScale = availableWidth / (cell.width * static_cast<double>(c));
        const double heightScale = availableHeight / (cell.height * static_cast<double>(r));
        if (widthScale >= 1 && heightScale >= 1) {
            // If a narrower layout already came within 0.001 of full size, it is kept and the loop
            // ends without taking the wider one.
            if (best + scaleMargin < 1) {
                columns = c;
                rows = r;
                scale = 1;
                fitsAtFullSize = true;
            }
            break;
        }
        const double s = std::min(widthScale, heightScale);
        if (s > best + scaleMargin) {
            best = s;
            bestColumns = c;
        }
    }

    if (!fitsAtFullSize && best >= pagedScale) {
        columns = bestColumns;
        rows = std::max(ceilDiv(n, bestColumns), 1LL);
        scale = best;
    } else if (!fitsAtFullSize) {
        // The dots' band is set aside before the page count is known. With 700 × 400 available and
        // cells of 100 × 100, 700 / 65 gives 10 columns and 370 / 65 gives 5 rows, so 120
        // applications take 3 pages.
        scale = pagedScale;
        columns = truncatedCount(availableWidth / (cell.width * pagedScale), lastColumns);
        rows = truncatedCount((availableHeight - pageDotsBand) / (cell.height * pagedScale), GridMetrics::maxCount);
        const long long pages = ceilDiv(n, columns * rows);
        pageCount = std::max(pages, 1LL);
        dotsBand = pages >= 2 ? pageDotsBand : 0;
    }

    cellSize = {cell.width * scale, cell.height * scale};
    perPage = columns * rows;
    const double width = static_cast<double>(columns) * cell.width * scale + 2 * padding;
    const double height = static_cast<double>(rows) * cell.height * scale + titleHeight + padding + dotsBand;
    // Centred across the screen, and 10 points below the centre vertically.
    panelRect = {(grid.size.width - width) / 2, (grid.size.height - height) / 2 + 10, width, height};
}

Rect FolderMetrics::gridRect() const
{
    return {panelRect.minX() + padding, panelRect.minY() + titleHeight,
            static_cast<double>(columns) * cellSize.width, static_cast<double>(rows) * cellSize.height};
}

Point FolderMetrics::cellCenter(long long slot) const
{
    const long long row = slot / columns;
    const long long column = slot % columns;
    const Rect cells = gridRect();
    return {cells.minX() + (static_cast<double>(column) + 0.5) * cellSize.width,
            cells.minY() + (static_cast<double>(row) + 0.5) * cellSize.height};
}

// The slot may lie past the folder's last member: ten applications laid out as 7 × 2 still yield
// slots up to 13, so callers have to check it against the members.
std::optional<long long> FolderMetrics::slot(Point p) const
{
    const Rect cells = gridRect();
    if (!cells.grownBy(0, verticalSlack).contains(p))
        return std::nullopt;
    const auto column = std::clamp(static_cast<long long>((p.x - cells.minX()) / cellSize.width), 0LL, columns - 1);
    const auto row = std::clamp(static_cast<long long>((p.y - cells.minY()) / cellSize.height), 0LL, rows - 1);
    return row * columns + column;
}

long long FolderMetrics::shownPage(long long page) const
{
    return Pager::clamped(page, pageCount);
}
