#pragma once

#include "model/Geometry.h"
#include "model/GridMetrics.h"

#include <optional>

// Geometry of the open-folder panel. A folder reuses the main grid's cells,
// prefers the fewest columns that show it at full size, shrinks uniformly when
// it does not fit, and below 0.65 of full size is split into pages instead.
struct FolderMetrics {
    long long columns = 1;
    long long rows = 1;
    Size cellSize;           // already scaled
    Rect panelRect;
    GridMetrics grid;
    double titleHeight = 70;
    double padding = 28;
    double scale = 1;        // in (0, 1]
    long long perPage = 1;
    long long pageCount = 1; // at least 1

    // A negative count is read as an empty folder.
    FolderMetrics(long long count, const GridMetrics& grid);

    Rect gridRect() const;
    // Slots count within one folder page; callers subtract page × perPage.
    Point cellCenter(long long slot) const;
    std::optional<long long> slot(Point p) const;
    // The page shown for the folder's stored page: brought within the folder's pages,
    // which may have become fewer since it was stored.
    long long shownPage(long long page) const;

    friend bool operator==(const FolderMetrics&, const FolderMetrics&) = default;
};
