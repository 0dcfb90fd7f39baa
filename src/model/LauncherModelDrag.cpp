// Following a drag: live reordering, merge targets, edge page flips and the moves
// inside an open folder. Every decision waits for a short dwell, so passing quickly
// over tiles changes nothing.
#include "model/LauncherModel.h"

#include "model/FolderMembers.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Seconds the pointer has to rest before each kind of action.
constexpr double pageDwell = 0.65;
constexpr double moveDwell = 0.35;
constexpr double moveToEndDwell = 0.30;
// A merge fires sooner than a move, so the highlight comes up before the tile under the icon would
// be shifted away.
constexpr double mergeDwell = 0.18;
constexpr double folderMoveDwell = 0.12;

// Zones, in points.
constexpr double screenEdgeZone = 40;
// Measured inwards from the panel's sides, and used only when the folder has at least two pages.
constexpr double folderEdgeZone = 36;
constexpr double pullOutMargin = 20;

// Multiples of the icon size: close enough to highlight a merge target, and how
// far the highlight survives once it is up.
constexpr double mergeRadius = 0.6;
// Has to stay above mergeRadius. With an icon size of 100 the highlight can start within 60 points
// and holds until 85, so small jitters at the border don't make it flicker.
constexpr double keepRadius = 0.85;

const AnimationCurve highlightSpring = AnimationCurve::spring(0.25, 0.7, 0);

Point minus(Point p, Size offset)
{
    return {p.x - offset.width, p.y - offset.height};
}

// Counterpart of minus: minus(a, difference(a, b)) gives b back. beginDrag stores the grab offset
// this way and updateDrag recovers the icon centre from it.
Size difference(Point a, Point b)
{
    return {a.x - b.x, a.y - b.y};
}

double distance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

// The slot counts within a page, not across the layout. The icon sits above its cell's centre, so
// code that looks up a slot from an icon centre has to add the offset back first.
Point LauncherModel::iconCenter(long long slot) const
{
    const GridMetrics grid = metrics();
    const Point cell = grid.cellCenter(slot);
    return {cell.x, cell.y - grid.iconCenterOffset()};
}

Point LauncherModel::folderIconCenter(const FolderMetrics& fm, long long slot) const
{
    const Point cell = fm.cellCenter(slot);
    return {cell.x, cell.y - fm.grid.iconCenterOffset() * fm.scale};
}

// Turns the recorded press into a drag. If the pressed item has left the layout or its folder
// since, nothing starts and no state changes.
void LauncherModel::beginDrag(Point current)
{
    if (!m_pointerStart || !m_pointerHit)
        return;

    std::optional<DragInfo> started;
    if (m_pointerHit->kind == Hit::Kind::gridItem) {
        // Drags never start during a search, so `items` is what is displayed.
        const auto index = indexOfItem(m_pointerHit->text);
        if (!index)
            return;
        const long long slot = static_cast<long long>(*index) - metrics().perPage() * m_page;
        const Point icon = iconCenter(slot);
        // A page may be partly scrolled at the press, so the grab offset is measured against the
        // shifted icon. The scroll offsets may be reset only after this.
        const Point onScreen {icon.x + m_scrollOffset, icon.y};
        started = DragInfo {m_pointerHit->text, m_items[*index], std::nullopt, difference(*m_pointerStart, onScreen),
                            false};
    } else if (m_pointerHit->kind == Hit::Kind::folderItem) {
        const auto open = folder(m_openFolderID);
        if (!open)
            return;
        const auto member = folder_members::indexOf(open->apps, m_pointerHit->text);
        if (!member)
            return;
        const FolderMetrics fm(static_cast<long long>(open->apps.size()), metrics());
        const long long shownPage = std::clamp(m_folderPage, 0LL, fm.pageCount - 1);
        const Point icon = folderIconCenter(fm, *member - shownPage * fm.perPage);
        const Point onScreen {icon.x + m_folderScrollOffset, icon.y};
        // The id takes the form of a top-level application's, so that indexOfItem still finds the
        // item once pullOut has put it in the layout and cleared fromFolder.
        started = DragInfo {"a:" + m_pointerHit->text, LaunchItem::app(m_pointerHit->text), open->id,
                            difference(*m_pointerStart, onScreen), false};
    } else {
        return;
    }

    setDrag(started);
    setPressedID(std::nullopt);
    setScrollOffset(0);
    setFolderScrollOffset(0);
    m_tracker.setLocation(current);
    updateDrag(current);
}

// Takes the first case that fits and returns. Inside a folder: leaving the panel, its edges, then
// the cell. At top level: screen edges, a highlight to keep, empty space, the item's own slot,
// merging, and last a plain move.
void LauncherModel::updateDrag(Point point)
{
    if (!m_drag)
        return;
    // A copy, because pullOut replaces m_drag while path still points into this item.
    const DragInfo drag = *m_drag;
    const GridMetrics grid = metrics();
    const long long perPage = grid.perPage();
    const Point icon = minus(point, drag.grabOffset);

    if (drag.fromFolder) {
        const auto source = folder(drag.fromFolder);
        if (!source)
            return;
        const std::string* path = drag.item.appPath();
        if (path == nullptr)
            return;
        const long long count = static_cast<long long>(source->apps.size());
        const FolderMetrics fm(count, grid);
        const long long shownPage = std::clamp(m_folderPage, 0LL, fm.pageCount - 1);

        // Pulling out happens at once, without a dwell. Pending work is cancelled first, since it
        // was meant for a folder the drag is about to leave.
        if (!fm.panelRect.grownBy(pullOutMargin, pullOutMargin).contains(point)) {
            cancelPending();
            pullOut(*path, source->id);
            return;
        }

        if (fm.pageCount >= 2) {
            const int direction = point.x < fm.panelRect.minX() + folderEdgeZone   ? -1
                                  : point.x > fm.panelRect.maxX() - folderEdgeZone ? 1
                                                                                   : 0;
            const long long target = shownPage + direction;
            // At the first or last page the edge has nowhere to turn to, so the pointer goes on to
            // pick a cell there.
            if (direction != 0 && target >= 0 && target < fm.pageCount) {
                schedule("fpage:" + std::to_string(target), pageDwell, [this, target] { goToFolderPage(target); });
                return;
            }
        }

        // The pointer itself picks the cell here, not the icon centre.
        const auto slot = fm.slot(point);
        if (!slot)
            return;
        const auto current = folder_members::indexOf(source->apps, *path);
        if (!current)
            return;
        // Empty cells after the last member count as the last place: with 10 members, 9 per page,
        // slot 4 of page 1 gives 13, cut to 9.
        const long long target = std::min(count - 1, shownPage * fm.perPage + *slot);
        if (target == *current) {
            cancelPending();
            return;
        }
        schedule("folder:" + std::to_string(target), folderMoveDwell,
                 [this, folderID = source->id, dragged = *path, target] { moveInFolder(folderID, dragged, target); });
        return;
    }

    const int direction = point.x < screenEdgeZone ? -1 : point.x > m_size.width - screenEdgeZone ? 1 : 0;
    if (direction != 0) {
        const long long target = m_page + direction;
        // A highlight left up here would win in groupCandidate if the icon were dropped at the
        // edge.
        setMergeTarget(std::nullopt);
        if (target < 0 || target >= pageCount(displayedItems()))
            cancelPending();
        else
            schedule("page:" + std::to_string(target), pageDwell, [this, target] { goToPage(target); });
        return;
    }

    const auto from = indexOfItem(drag.id);
    if (!from)
        return;

    // Holding the highlight also cancels any pending move, which would otherwise slide the target
    // away. With 35 items per page, index 40 is compared only on page 1, at slot 5.
    if (m_mergeTargetID) {
        const auto highlighted = indexOfItem(*m_mergeTargetID);
        if (highlighted && static_cast<long long>(*highlighted) / perPage == m_page
            && distance(icon, iconCenter(static_cast<long long>(*highlighted) % perPage)) < keepRadius * grid.iconSize()) {
            cancelPending();
            return;
        }
    }

    const auto slot = grid.slot({icon.x, icon.y + grid.iconCenterOffset()});
    if (!slot) {
        cancelPending();
        setMergeTarget(std::nullopt);
        return;
    }
    const long long to = m_page * perPage + *slot;
    const long long count = static_cast<long long>(m_items.size());

    if (to >= count) {
        setMergeTarget(std::nullopt);
        const long long last = count - 1;
        if (static_cast<long long>(*from) == last)
            cancelPending();
        else
            schedule("move:" + std::to_string(last), moveToEndDwell, [this, drag, last] { move(drag.id, last); });
        return;
    }

    if (to == static_cast<long long>(*from)) {
        cancelPending();
        setMergeTarget(std::nullopt);
        return;
    }

    if (drag.item.isApp() && distance(icon, iconCenter(*slot)) < mergeRadius * grid.iconSize()) {
        setMergeTarget(std::nullopt);
        // The id is kept rather than the index, which could name another item by the time the
        // dwell ends.
        const std::string target = m_items[static_cast<std::size_t>(to)].id();
        schedule("merge:" + target, mergeDwell, [this, target] { setMergeTarget(target); });
        return;
    }

    setMergeTarget(std::nullopt);
    // The item is taken out before it is put back, so it ends exactly at this index: moving A to 2
    // in A B C D gives B C A D.
    schedule("move:" + std::to_string(to), moveDwell, [this, drag, to] { move(drag.id, to); });
}

// Asked by endDrag, so a quick drop close to a tile's icon still merges before the highlight's
// dwell is over. The dragged item itself, empty cells and drags of or from a folder give nothing.
std::optional<std::string> LauncherModel::groupCandidate(const DragInfo& drag, Point point) const
{
    // A highlighted target wins wherever the pointer is.
    if (m_mergeTargetID)
        return m_mergeTargetID;
    if (drag.item.isFolder() || drag.fromFolder)
        return std::nullopt;
    const GridMetrics grid = metrics();
    const Point icon = minus(point, drag.grabOffset);
    const auto slot = grid.slot({icon.x, icon.y + grid.iconCenterOffset()});
    if (!slot)
        return std::nullopt;
    const long long index = grid.perPage() * m_page + *slot;
    if (index < 0 || index >= static_cast<long long>(m_items.size()))
        return std::nullopt;
    const std::string id = m_items[static_cast<std::size_t>(index)].id();
    if (id == drag.id)
        return std::nullopt;
    if (distance(icon, iconCenter(*slot)) < mergeRadius * grid.iconSize())
        return id;
    return std::nullopt;
}

void LauncherModel::setMergeTarget(std::optional<std::string> id)
{
    // updateDrag clears the target on many pointer moves, and this keeps those from starting an
    // animation each time.
    if (m_mergeTargetID == id)
        return;
    withAnimation(highlightSpring, [&] { setMergeTargetID(std::move(id)); });
}
