// Following a drag: live reordering, merge targets, edge page flips and the moves
// inside an open folder. Every decision waits for a short dwell, so passing quickly
// over tiles changes nothing.
#include "model/DragSession.h"

#include "model/FolderMembers.h"
#include "model/LauncherModel.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Seconds the pointer has to rest before each kind of action.
constexpr double pageDwell = 0.65;
constexpr double moveDwell = 0.35;
constexpr double moveToEndDwell = 0.30;
constexpr double mergeDwell = 0.18;
constexpr double folderMoveDwell = 0.12;

// Zones, in points.
constexpr double screenEdgeZone = 40;
constexpr double folderEdgeZone = 36;
constexpr double pullOutMargin = 20;

// Multiples of the icon size: close enough to highlight a merge target, and how
// far the highlight survives once it is up.
constexpr double mergeRadius = 0.6;
// Larger than mergeRadius, so a highlight doesn't flicker at its border: with an icon size of 100
// it starts below 60 points from the target's centre and holds until 85.
constexpr double keepRadius = 0.85;

// Turns a pointer position into the centre of the floating icon, as grabOffset is pointer minus
// centre: pointer x 130 with an offset of 10 gives 120.
Point minus(Point p, Size offset)
{
    return {p.x - offset.width, p.y - offset.height};
}

Size difference(Point a, Point b)
{
    return {a.x - b.x, a.y - b.y};
}

double distance(Point a, Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

// Builds the drag from where the press began, not from `current`, so the icon keeps its place
// under the pointer despite the distance already moved. If the pressed item can't be found any
// more, no drag starts and no step is opened.
void DragSession::begin(Point current)
{
    if (!m_start || !m_hit)
        return;

    const LauncherLayout& layout = m_model.layout();
    std::optional<DragInfo> started;
    if (m_hit->kind == Hit::Kind::gridItem) {
        // Drags never start during a search, so `items` is what is displayed.
        const auto index = layout.indexOfItem(m_hit->text);
        if (!index)
            return;
        // The index counts from the first page, the slot from the shown one: index 37 with 35 per
        // page on page 1 is slot 2.
        const long long slot = static_cast<long long>(*index) - m_model.metrics().perPage() * m_model.page();
        const Point icon = iconCenter(slot);
        // A scrolled page shows its icons shifted, so the offset is measured from where the icon
        // was seen. It has to be read before the scroll offsets are reset below.
        const Point onScreen {icon.x + m_model.scrollOffset(), icon.y};
        started = DragInfo {m_hit->text, layout.items[*index], std::nullopt, difference(*m_start, onScreen), false};
    } else if (m_hit->kind == Hit::Kind::folderItem) {
        const auto open = m_model.folder(m_model.openFolderID());
        if (!open)
            return;
        const auto member = folder_members::indexOf(open->apps, m_hit->text);
        if (!member)
            return;
        const FolderMetrics fm(static_cast<long long>(open->apps.size()), m_model.metrics());
        const Point icon = folderIconCenter(fm, *member - fm.shownPage(m_model.folderPage()) * fm.perPage);
        const Point onScreen {icon.x + m_model.folderScrollOffset(), icon.y};
        started = DragInfo {"a:" + m_hit->text, LaunchItem::app(m_hit->text), open->id,
                            difference(*m_start, onScreen), false};
    } else {
        return;
    }

    // Every move, merge and pull-out until the drop adds to this one step.
    m_ownsStep = m_model.beginStep();
    m_model.setDrag(started);
    m_model.setPressedID(std::nullopt);
    m_model.setScrollOffset(0);
    m_model.setFolderScrollOffset(0);
    m_model.setTrackerLocation(current);
    // Needs the drag set above. Following at once starts a dwell even if the pointer doesn't move
    // again.
    follow(current);
}

// Settles on one decision per pointer position, tried in order: screen edge, highlight already up,
// past the last item, own place, merge, move. Positions that call for nothing cancel the dwell, so
// an earlier decision can't fire late.
void DragSession::follow(Point point)
{
    if (!m_model.drag())
        return;
    const DragInfo drag = *m_model.drag();
    if (drag.fromFolder) {
        followInFolder(drag, point);
        return;
    }

    const LauncherLayout& layout = m_model.layout();
    const GridMetrics grid = m_model.metrics();
    const long long perPage = grid.perPage();
    const long long page = m_model.page();
    const Point icon = minus(point, drag.grabOffset);

    const int direction = point.x < screenEdgeZone ? -1 : point.x > m_model.size().width - screenEdgeZone ? 1 : 0;
    if (direction != 0) {
        const long long target = page + direction;
        // groupCandidate() prefers a highlighted target wherever the pointer is, so one left up
        // here would take the drop after the page has turned.
        setMergeTarget(std::nullopt);
        if (target < 0 || target >= m_model.pageCount(m_model.displayedItems()))
            m_dwell.cancel();
        else
            m_dwell.schedule(DwellAction::turnPage(target), pageDwell, [this, target] { m_model.goToPage(target); });
        return;
    }

    const auto from = layout.indexOfItem(drag.id);
    if (!from)
        return;

    if (const auto& mergeTarget = m_model.mergeTargetID()) {
        const auto highlighted = layout.indexOfItem(*mergeTarget);
        // iconCenter() knows only slots of a page; without the page check, a target on another
        // page would be measured at the same slot of this one.
        if (highlighted && static_cast<long long>(*highlighted) / perPage == page
            && distance(icon, iconCenter(static_cast<long long>(*highlighted) % perPage)) < keepRadius * grid.iconSize()) {
            m_dwell.cancel();
            return;
        }
    }

    // iconCenter() lies above the cell's centre by iconCenterOffset(); adding it back looks up the
    // cell the icon visually occupies.
    const auto slot = grid.slot({icon.x, icon.y + grid.iconCenterOffset()});
    if (!slot) {
        m_dwell.cancel();
        setMergeTarget(std::nullopt);
        return;
    }
    const long long to = page * perPage + *slot;
    const long long count = static_cast<long long>(layout.items.size());

    // The free cells after the last item all mean the end: with 40 items, index 44 becomes a move
    // to 39.
    if (to >= count) {
        setMergeTarget(std::nullopt);
        const long long last = count - 1;
        if (static_cast<long long>(*from) == last)
            m_dwell.cancel();
        else
            m_dwell.schedule(DwellAction::move(last), moveToEndDwell, [this, drag, last] { m_model.move(drag.id, last); });
        return;
    }

    if (to == static_cast<long long>(*from)) {
        m_dwell.cancel();
        setMergeTarget(std::nullopt);
        return;
    }

    // A dragged folder never merges and falls through to the move, even at the centre of a tile.
    // For an app, the centre highlights and the rest of the cell reorders.
    if (drag.item.isApp() && distance(icon, iconCenter(*slot)) < mergeRadius * grid.iconSize()) {
        setMergeTarget(std::nullopt);
        // Copied, since the layout may change before the timer fires.
        const std::string target = layout.items[static_cast<std::size_t>(to)].id();
        m_dwell.schedule(DwellAction::highlightMerge(target), mergeDwell, [this, target] { setMergeTarget(target); });
        return;
    }

    setMergeTarget(std::nullopt);
    m_dwell.schedule(DwellAction::move(to), moveDwell, [this, drag, to] { m_model.move(drag.id, to); });
}

void DragSession::followInFolder(const DragInfo& drag, Point point)
{
    const auto source = m_model.folder(drag.fromFolder);
    if (!source)
        return;
    const std::string* path = drag.item.appPath();
    if (path == nullptr)
        return;
    const long long count = static_cast<long long>(source->apps.size());
    const FolderMetrics fm(count, m_model.metrics());
    const long long shownPage = fm.shownPage(m_model.folderPage());

    // Leaving the panel by more than the margin acts without a dwell. The pending folder action is
    // cancelled first, so it can't run on an app that has left.
    if (!fm.panelRect.grownBy(pullOutMargin, pullOutMargin).contains(point)) {
        m_dwell.cancel();
        m_model.pullOut(*path, source->id);
        return;
    }

    if (fm.pageCount >= 2) {
        const int direction = point.x < fm.panelRect.minX() + folderEdgeZone   ? -1
                              : point.x > fm.panelRect.maxX() - folderEdgeZone ? 1
                                                                               : 0;
        const long long target = shownPage + direction;
        // Unlike at the screen edge, an edge with no page beyond it falls through, so the outer
        // cells of the first and last page can still be moved to.
        if (direction != 0 && target >= 0 && target < fm.pageCount) {
            m_dwell.schedule(DwellAction::turnFolderPage(target), pageDwell,
                             [this, target] { m_model.goToFolderPage(target); });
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
    // Cells past the last app count as the last place: 10 apps, 9 per page, page 1, slot 5 gives
    // min(9, 14) = 9.
    const long long target = std::min(count - 1, shownPage * fm.perPage + *slot);
    if (target == *current) {
        m_dwell.cancel();
        return;
    }
    m_dwell.schedule(DwellAction::moveInFolder(target), folderMoveDwell,
                     [this, folderID = source->id, dragged = *path, target] {
                         m_model.moveInFolder(folderID, dragged, target);
                     });
}

// Decides at the drop whether to merge, so a quick release on a tile's centre merges without
// waiting for the highlight. drop() has to ask before it clears the merge target.
std::optional<std::string> DragSession::groupCandidate(const DragInfo& drag, Point point) const
{
    // A highlighted target wins wherever the pointer is.
    if (m_model.mergeTargetID())
        return m_model.mergeTargetID();
    if (drag.item.isFolder() || drag.fromFolder)
        return std::nullopt;
    const LauncherLayout& layout = m_model.layout();
    const GridMetrics grid = m_model.metrics();
    const Point icon = minus(point, drag.grabOffset);
    const auto slot = grid.slot({icon.x, icon.y + grid.iconCenterOffset()});
    if (!slot)
        return std::nullopt;
    const long long index = grid.perPage() * m_model.page() + *slot;
    if (index < 0 || index >= static_cast<long long>(layout.items.size()))
        return std::nullopt;
    const std::string id = layout.items[static_cast<std::size_t>(index)].id();
    if (id == drag.id)
        return std::nullopt;
    // The same radius as in follow(), so a drop merges where resting would have raised the
    // highlight.
    if (distance(icon, iconCenter(*slot)) < mergeRadius * grid.iconSize())
        return id;
    return std::nullopt;
}
