#pragma once

#include "model/Geometry.h"

#include <optional>

// Geometry of one page of the main grid. Everything is recomputed from the three
// fields on each call, so a copy is always consistent with the size it was made for.
//
// Column and row counts outside the grid's bounds (never offered by the settings)
// are read as the nearest bound, so that no formula divides by zero or overflows;
// the stored fields keep whatever the caller passed.
struct GridMetrics {
    Size size;
    long long columns = 0;
    long long rows = 0;

    // The most rows a folder panel of any size may split into.
    static constexpr long long maxCount = 1 << 20;

    long long usableColumns() const;
    long long usableRows() const;
    long long perPage() const { return usableColumns() * usableRows(); }

    Rect contentRect() const;
    Size cellSize() const;
    Point cellCenter(long long slot) const;
    std::optional<long long> slot(Point p) const;

    double labelFontSize() const;
    double labelHeight() const;
    double iconSize() const;
    double tileWidth() const;
    double tileHeight() const;
    Rect tileRect(Point tileCenter) const;
    // How far the icon's centre sits above the cell centre: the icon, an 8-point
    // gap and the label are centred on the cell as one stack.
    double iconCenterOffset() const;

    friend bool operator==(const GridMetrics&, const GridMetrics&) = default;
};
