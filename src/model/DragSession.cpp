// Presses and taps, and the end of a gesture: the drop or its cancellation.
#include "model/DragSession.h"

#include "model/FolderMembers.h"
#include "model/LauncherModel.h"
#include "model/ModelCurves.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A press that moves this far or less is a tap; anything longer may start a drag.
constexpr double tapSlop = 6;
// A little longer than the drop's glide, so the floating icon has landed when it goes.
constexpr double dropCleanUpDelay = 0.19;

double length(Size translation)
{
    return std::hypot(translation.width, translation.height);
}

} // namespace

DragSession::DragSession(LauncherModel& model, MainQueue& queue) : m_model(model), m_dwell(queue) { }

void DragSession::pointerChanged(const PointerGesture& value)
{
    if (!m_start) {
        // The pointer takes over from the keyboard: its ring goes.
        m_model.clearFocus();
        m_start = value.startLocation;
        m_hit = m_model.hitTest(value.startLocation);
        if (m_hit->kind == Hit::Kind::gridItem)
            m_model.setPressedID(m_hit->text);
        else if (m_hit->kind == Hit::Kind::folderItem)
            m_model.setPressedID("a:" + m_hit->text);
    }

    const auto& drag = m_model.drag();
    if (!drag) {
        if (length(value.translation) <= tapSlop)
            return;
        // Search results are never dragged.
        if (m_model.isSearching())
            m_model.setPressedID(std::nullopt);
        else
            begin(value.location);
        return;
    }

    if (drag->dropping)
        return;
    m_model.setTrackerLocation(value.location);
    follow(value.location);
}

void DragSession::pointerEnded(const PointerGesture& value)
{
    if (!m_model.drag()) {
        if (m_hit && length(value.translation) <= tapSlop) {
            const Hit hit = *m_hit;
            handleTap(hit);
        }
        m_start.reset();
    } else {
        drop();
        m_start.reset();
    }
    m_hit.reset();
    m_model.setPressedID(std::nullopt);
}

void DragSession::handleTap(const Hit& hit)
{
    switch (hit.kind) {
    case Hit::Kind::gridItem: {
        const DisplayedItems displayed = m_model.displayedItems();
        const auto found = std::find_if(displayed.begin(), displayed.end(),
                                        [&](const LaunchItem& item) { return item.hasId(hit.text); });
        if (found == displayed.end())
            return;
        // A copy: what follows may change the displayed items.
        const LaunchItem tapped = *found;
        if (const auto* tappedFolder = tapped.folderValue()) {
            m_model.openFolder(tappedFolder->id);
            return;
        }
        m_model.m_delivery.request(ModelIntent::open(*tapped.appPath()));
        return;
    }
    case Hit::Kind::folderItem:
        m_model.m_delivery.request(ModelIntent::open(hit.text));
        return;
    case Hit::Kind::folderPanel:
        // Ends an edit of the folder's name and nothing else.
        m_model.m_delivery.request(ModelIntent::endTextEditing());
        return;
    case Hit::Kind::outsideFolder:
        m_model.closeFolder();
        return;
    case Hit::Kind::empty:
        m_model.m_delivery.request(ModelIntent::dismiss());
        return;
    }
}

void DragSession::drop()
{
    // No dwell timer survives the drop.
    m_dwell.cancel();
    if (!m_model.drag()) {
        endStep();
        return;
    }
    const DragInfo drag = *m_model.drag();

    if (!drag.fromFolder && drag.item.isApp()) {
        if (const auto target = groupCandidate(drag, m_model.tracker().location())) {
            setMergeTarget(std::nullopt);
            m_model.setDrag(std::nullopt);
            m_model.merge(drag.id, *drag.item.appPath(), *target);
            m_model.save();
            endStep();
            m_model.applyDeferredScan();
            return;
        }
    }
    setMergeTarget(std::nullopt);

    // Where the dragged icon comes to rest, when that place is on screen.
    std::optional<Point> restingPlace;
    bool foundInFolder = false;
    if (drag.fromFolder && drag.item.isApp()) {
        if (const auto source = m_model.folder(drag.fromFolder)) {
            if (const auto member = folder_members::indexOf(source->apps, *drag.item.appPath())) {
                foundInFolder = true;
                const long long count = static_cast<long long>(source->apps.size());
                const FolderMetrics fm(count, m_model.metrics());
                const long long start = fm.shownPage(m_model.folderPage()) * fm.perPage;
                const long long end = std::min(start + fm.perPage, count);
                if (*member >= start && *member < end)
                    restingPlace = folderIconCenter(fm, *member - start);
            }
        }
    }
    if (!foundInFolder) {
        const long long perPage = m_model.metrics().perPage();
        if (const auto index = m_model.m_layout.indexOfItem(drag.id);
            index && static_cast<long long>(*index) / perPage == m_model.page())
            restingPlace = iconCenter(static_cast<long long>(*index) % perPage);
    }

    // The layout is final: the glide only moves the floating icon.
    m_model.save();
    endStep();
    if (!restingPlace) {
        m_model.setDrag(std::nullopt);
        m_model.applyDeferredScan();
        return;
    }

    DragInfo dropping = drag;
    dropping.dropping = true;
    m_model.setDrag(dropping);
    // The floating icon is drawn at location − grabOffset, so this lands it on its slot.
    const Point landing {restingPlace->x + drag.grabOffset.width, restingPlace->y + drag.grabOffset.height};
    m_model.withAnimation(model_curves::dropGlide, [&] { m_model.setTrackerLocation(landing); });
    m_model.submitGuarded(dropCleanUpDelay, [model = &m_model] {
        if (!model->drag() || !model->drag()->dropping)
            return;
        model->setDrag(std::nullopt);
        model->applyDeferredScan();
    });
}

void DragSession::cancel()
{
    m_dwell.cancel();
    m_start.reset();
    m_hit.reset();
    m_model.setPressedID(std::nullopt);
    if (const auto& drag = m_model.drag()) {
        // The moves made during the drag stay, and are saved as a drop saves them; a drop
        // whose glide is still running has saved already.
        const bool dropped = drag->dropping;
        setMergeTarget(std::nullopt);
        if (!dropped)
            m_model.save();
        m_model.setDrag(std::nullopt);
    }
    endStep();
    // However the drag ended, the scan it held back is applied now, never at some later
    // drop, where it would put back an older list than the one shown by then.
    m_model.applyDeferredScan();
}

void DragSession::endStep()
{
    if (std::exchange(m_ownsStep, false))
        m_model.endStep();
}

void DragSession::setMergeTarget(std::optional<std::string> id)
{
    m_model.setMergeTarget(std::move(id));
}

Point DragSession::iconCenter(long long slot) const
{
    const GridMetrics grid = m_model.metrics();
    const Point cell = grid.cellCenter(slot);
    return {cell.x, cell.y - grid.iconCenterOffset()};
}

Point DragSession::folderIconCenter(const FolderMetrics& fm, long long slot)
{
    const Point cell = fm.cellCenter(slot);
    return {cell.x, cell.y - fm.grid.iconCenterOffset() * fm.scale};
}
