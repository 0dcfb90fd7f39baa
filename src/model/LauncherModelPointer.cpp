// Hit testing, presses and taps, and the single keyed delayed action that every
// drag dwell timer competes for.
#include "model/LauncherModel.h"

#include "platform/MainQueue.h"
#include "platform/WindowControlling.h"

#include <algorithm>
#include <cmath>

namespace {

// A press that moves this far or less is a tap; anything longer may start a drag.
constexpr double tapSlop = 6;

double length(Size translation)
{
    return std::hypot(translation.width, translation.height);
}

} // namespace

Hit LauncherModel::hitTest(Point point) const
{
    const GridMetrics grid = metrics();

    if (const auto open = folder(m_openFolderID)) {
        const long long count = static_cast<long long>(open->apps.size());
        const FolderMetrics fm(count, grid);
        if (!fm.panelRect.contains(point))
            return Hit::outsideFolder();
        const Point shifted {point.x - m_folderScrollOffset, point.y};
        const long long shownPage = std::clamp(m_folderPage, 0LL, fm.pageCount - 1);
        const long long start = shownPage * fm.perPage;
        const long long end = std::min(start + fm.perPage, count);
        const Size tile {fm.scale * grid.tileWidth(), fm.scale * grid.tileHeight()};
        for (long long i = start; i < end; ++i) {
            if (Rect::centered(fm.cellCenter(i - start), tile).contains(shifted))
                return Hit::folderItem(open->apps[static_cast<std::size_t>(i)]);
        }
        return Hit::folderPanel();
    }

    const Point shifted {point.x - m_scrollOffset, point.y};
    const auto slot = grid.slot(shifted);
    if (!slot)
        return Hit::empty();
    const DisplayedItems displayed = displayedItems();
    const long long index = grid.perPage() * m_page + *slot;
    if (index < 0 || index >= static_cast<long long>(displayed.size()))
        return Hit::empty();
    if (!grid.tileRect(grid.cellCenter(*slot)).contains(shifted))
        return Hit::empty();
    return Hit::gridItem(displayed[static_cast<std::size_t>(index)].id());
}

void LauncherModel::pointerChanged(const PointerGesture& value)
{
    if (!m_pointerStart) {
        m_pointerStart = value.startLocation;
        m_pointerHit = hitTest(value.startLocation);
        if (m_pointerHit->kind == Hit::Kind::gridItem)
            setPressedID(m_pointerHit->text);
        else if (m_pointerHit->kind == Hit::Kind::folderItem)
            setPressedID("a:" + m_pointerHit->text);
    }

    if (!m_drag) {
        if (length(value.translation) <= tapSlop)
            return;
        // Search results are never dragged.
        if (isSearching())
            setPressedID(std::nullopt);
        else
            beginDrag(value.location);
        return;
    }

    if (m_drag->dropping)
        return;
    m_tracker.setLocation(value.location);
    updateDrag(value.location);
}

void LauncherModel::pointerEnded(const PointerGesture& value)
{
    if (!m_drag) {
        if (m_pointerHit && length(value.translation) <= tapSlop) {
            const Hit hit = *m_pointerHit;
            handleTap(hit);
        }
        m_pointerStart.reset();
    } else {
        endDrag();
        m_pointerStart.reset();
    }
    m_pointerHit.reset();
    setPressedID(std::nullopt);
}

void LauncherModel::handleTap(const Hit& hit)
{
    switch (hit.kind) {
    case Hit::Kind::gridItem: {
        const DisplayedItems displayed = displayedItems();
        const auto found = std::find_if(displayed.begin(), displayed.end(),
                                        [&](const LaunchItem& item) { return item.hasId(hit.text); });
        if (found == displayed.end())
            return;
        // A copy: what follows may change the displayed items.
        const LaunchItem tapped = *found;
        if (const auto* tappedFolder = tapped.folderValue()) {
            openFolder(tappedFolder->id);
            return;
        }
        if (m_controller != nullptr)
            m_controller->hide(*tapped.appPath());
        return;
    }
    case Hit::Kind::folderItem:
        if (m_controller != nullptr)
            m_controller->hide(hit.text);
        return;
    case Hit::Kind::folderPanel:
        // Ends an edit of the folder's name and nothing else.
        if (m_controller != nullptr)
            m_controller->clearFirstResponder();
        return;
    case Hit::Kind::outsideFolder:
        closeFolder();
        return;
    case Hit::Kind::empty:
        if (m_controller != nullptr)
            m_controller->hide(std::nullopt);
        return;
    }
}

void LauncherModel::schedule(const std::string& key, double after, std::function<void()> work)
{
    // Dwelling on the same target must never restart its timer.
    if (m_pendingKey == key)
        return;
    cancelPending();
    m_pendingKey = key;
    std::weak_ptr<int> alive = m_lifetime;
    auto item = std::make_shared<WorkItem>([this, alive, work = std::move(work)] {
        if (alive.expired())
            return;
        // Cleared first, so the work may schedule the next action.
        m_pendingKey.reset();
        m_pendingWork.reset();
        work();
    });
    m_pendingWork = item;
    m_env.mainQueue.submit(item, after);
}

void LauncherModel::cancelPending()
{
    if (m_pendingWork)
        m_pendingWork->cancel();
    m_pendingWork.reset();
    m_pendingKey.reset();
}
