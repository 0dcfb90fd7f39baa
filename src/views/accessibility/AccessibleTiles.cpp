/*
 * Builds the tiles of the shown page, in the grid or in the open folder, anew from the model at
 * each call. Both functions cut the page's slice out of the full item list, then use two indices:
 * the one within the page places a tile, the one within the full list is spoken as its position.
 */
#include "views/accessibility/AccessibleTiles.h"

#include "localization/L.h"
#include "model/FolderMetrics.h"
#include "model/LauncherModel.h"

#include <algorithm>

namespace accessible_tiles {

std::vector<AccessibleTile> ofGrid(const LauncherModel& model)
{
    std::vector<AccessibleTile> tiles;
    const DisplayedItems displayed = model.displayedItems();
    const GridMetrics metrics = model.metrics();
    const long long perPage = metrics.perPage();
    const long long count = static_cast<long long>(displayed.size());
    const long long pages = model.pageCount(displayed);
    // Returns before the clamp below, which needs an upper bound, pages - 1, that is not under 0.
    if (perPage <= 0 || count == 0)
        return tiles;
    const long long page = std::clamp(model.page(), 0LL, pages - 1);
    const long long first = page * perPage;
    // The last page may be partly filled: with 10 tiles a page and 14 items, page 1 runs from 10
    // to min(20, 14) = 14, and its four tiles are described as 11 to 14 of 14.
    const long long end = std::min(first + perPage, count);
    const auto& focused = model.focusedID();
    for (long long i = first; i < end; ++i) {
        const LaunchItem& item = displayed[static_cast<std::size_t>(i)];
        const Folder* folder = item.folderValue();
        const std::string kind =
            folder ? L::folderKind(static_cast<long long>(folder->apps.size())) : L::appKind();
        // Cells are numbered from 0 on each page, so the page's first index is taken off.
        const Point cell = metrics.cellCenter(i - first);
        AccessibleTile tile;
        tile.key = item.id();
        tile.name = model.name(item);
        tile.description = L::tileDescription(kind, L::tilePosition(i + 1, count, page + 1, pages));
        tile.rect = metrics.tileRect({cell.x + model.scrollOffset(), cell.y});
        tile.focused = focused && *focused == tile.key;
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

std::vector<AccessibleTile> ofOpenFolder(const LauncherModel& model)
{
    std::vector<AccessibleTile> tiles;
    const auto folder = model.folder(model.openFolderID());
    if (!folder)
        return tiles;
    const long long count = static_cast<long long>(folder->apps.size());
    const FolderMetrics fm(count, model.metrics());
    // Announcements gets its folder page from the same shownPage() call, so the page spoken and
    // the tiles listed agree.
    const long long page = fm.shownPage(model.folderPage());
    const long long first = page * fm.perPage;
    const long long end = std::min(first + fm.perPage, count);
    // Folder tiles are the folder grid's tiles scaled down or up: a width of 100 at a scale of 0.8
    // gives 80.
    const Size tileSize {fm.grid.tileWidth() * fm.scale, fm.grid.tileHeight() * fm.scale};
    const auto& focused = model.focusedID();
    for (long long i = first; i < end; ++i) {
        const std::string& path = folder->apps[static_cast<std::size_t>(i)];
        const Point cell = fm.cellCenter(i - first);
        AccessibleTile tile;
        // The key has to match the form focusedID() holds, or the comparison below finds no
        // focused tile.
        tile.key = "a:" + path;
        tile.name = model.name(LaunchItem::app(path));
        tile.description = L::tileDescription(L::appKind(), L::tilePosition(i + 1, count, page + 1, fm.pageCount));
        tile.rect = Rect::centered({cell.x + model.folderScrollOffset(), cell.y}, tileSize);
        tile.focused = focused && *focused == tile.key;
        tiles.push_back(std::move(tile));
    }
    return tiles;
}

} // namespace accessible_tiles
