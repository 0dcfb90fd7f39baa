// Hit testing and the pointer operations, which the drag session carries out.
#include "model/LauncherModel.h"

#include "model/ModelCurves.h"

#include <algorithm>

// An open folder answers for every point, inside its panel or out, so the grid behind it is never
// hit.
Hit LauncherModel::hitTest(Point point) const
{
    const GridMetrics grid = metrics();

    if (const auto open = folder(m_openFolderID)) {
        const long long count = static_cast<long long>(open->apps.size());
        const FolderMetrics fm(count, grid);
        if (!fm.panelRect.contains(point))
            return Hit::outsideFolder();
        // The tiles are drawn moved by the scroll offset, so the point is moved back instead: with
        // an offset of -200, a point at 300 is tested at 500.
        const Point shifted {point.x - folderScrollOffset(), point.y};
        const long long start = fm.shownPage(folderPage()) * fm.perPage;
        const long long end = std::min(start + fm.perPage, count);
        const Size tile {fm.scale * grid.tileWidth(), fm.scale * grid.tileHeight()};
        for (long long i = start; i < end; ++i) {
            // cellCenter() takes the slot on the page, not the index in the folder: with 12 to a
            // page, index 14 is slot 2 of page 1.
            if (Rect::centered(fm.cellCenter(i - start), tile).contains(shifted))
                return Hit::folderItem(open->apps[static_cast<std::size_t>(i)]);
        }
        return Hit::folderPanel();
    }

    const Point shifted {point.x - scrollOffset(), point.y};
    const auto slot = grid.slot(shifted);
    if (!slot)
        return Hit::empty();
    const DisplayedItems displayed = displayedItems();
    // With 20 to a page, slot 3 of page 2 is item 43. On a short last page the slot may have no
    // item.
    const long long index = grid.perPage() * page() + *slot;
    if (index < 0 || index >= static_cast<long long>(displayed.size()))
        return Hit::empty();
    // A slot covers more than its tile; the gap around the tile counts as empty.
    if (!grid.tileRect(grid.cellCenter(*slot)).contains(shifted))
        return Hit::empty();
    return Hit::gridItem(displayed[static_cast<std::size_t>(index)].id());
}

void LauncherModel::pointerChanged(const PointerGesture& value)
{
    const Operation operation(m_delivery, "pointerChanged");
    m_dragSession.pointerChanged(value);
}

void LauncherModel::pointerEnded(const PointerGesture& value)
{
    const Operation operation(m_delivery, "pointerEnded");
    m_dragSession.pointerEnded(value);
}

void LauncherModel::cancelGesture()
{
    const Operation operation(m_delivery, "cancelGesture");
    m_dragSession.cancel();
}

void LauncherModel::setMergeTarget(std::optional<std::string> id)
{
    // Without this, setting the same target again would start the highlight's animation anew.
    if (m_mergeTargetID == id)
        return;
    withAnimation(model_curves::mergeHighlight, [&] { setMergeTargetID(std::move(id)); });
}

void LauncherModel::applyDeferredScan()
{
    if (!m_deferredScan)
        return;
    const std::vector<AppInfo> scan = std::move(*m_deferredScan);
    // Moving out of an optional leaves it set, so it must be reset or the same scan would seem to
    // be waiting still. Done before applyScan(), so that nothing stored there meanwhile is lost.
    m_deferredScan.reset();
    applyScan(scan);
}
