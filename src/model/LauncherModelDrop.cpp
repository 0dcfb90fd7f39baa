// Finishing a drag, and the four operations that change the layout while dragging.
#include "model/LauncherModel.h"

#include "localization/L.h"
#include "model/FolderMembers.h"
#include "platform/WindowControlling.h"

#include <algorithm>

namespace {

const AnimationCurve dropGlide = AnimationCurve::easeOut(0.18);
// A little longer than the glide, so the floating icon has landed when it goes.
constexpr double dropCleanUpDelay = 0.19;
constexpr double openNewFolderDelay = 0.3;

const AnimationCurve moveSpring = AnimationCurve::spring(0.32, 0.82, 0);
const AnimationCurve mergeSpring = AnimationCurve::spring(0.35, 0.8, 0);
const AnimationCurve pullOutSpring = AnimationCurve::spring(0.35, 0.85, 0);

} // namespace

void LauncherModel::endDrag()
{
    // No dwell timer survives the drop.
    cancelPending();
    if (!m_drag)
        return;
    const DragInfo drag = *m_drag;

    if (!drag.fromFolder && drag.item.isApp()) {
        if (const auto target = groupCandidate(drag, m_tracker.location())) {
            setMergeTarget(std::nullopt);
            setDrag(std::nullopt);
            merge(drag.id, *drag.item.appPath(), *target);
            save();
            applyDeferredScan();
            return;
        }
    }
    setMergeTarget(std::nullopt);

    // Where the dragged icon comes to rest, when that place is on screen.
    std::optional<Point> restingPlace;
    bool foundInFolder = false;
    if (drag.fromFolder && drag.item.isApp()) {
        if (const auto source = folder(drag.fromFolder)) {
            if (const auto member = folder_members::indexOf(source->apps, *drag.item.appPath())) {
                foundInFolder = true;
                const long long count = static_cast<long long>(source->apps.size());
                const FolderMetrics fm(count, metrics());
                const long long shownPage = std::clamp(m_folderPage, 0LL, fm.pageCount - 1);
                const long long start = shownPage * fm.perPage;
                const long long end = std::min(start + fm.perPage, count);
                if (*member >= start && *member < end)
                    restingPlace = folderIconCenter(fm, *member - start);
            }
        }
    }
    if (!foundInFolder) {
        const long long perPage = metrics().perPage();
        if (const auto index = indexOfItem(drag.id); index && static_cast<long long>(*index) / perPage == m_page)
            restingPlace = iconCenter(static_cast<long long>(*index) % perPage);
    }

    if (!restingPlace) {
        save();
        setDrag(std::nullopt);
        applyDeferredScan();
        return;
    }

    save();
    DragInfo dropping = drag;
    dropping.dropping = true;
    setDrag(dropping);
    // The floating icon is drawn at location − grabOffset, so this lands it on its slot.
    const Point landing {restingPlace->x + drag.grabOffset.width, restingPlace->y + drag.grabOffset.height};
    withAnimation(dropGlide, [&] { m_tracker.setLocation(landing); });
    submitGuarded(dropCleanUpDelay, [this] {
        if (!m_drag || !m_drag->dropping)
            return;
        setDrag(std::nullopt);
        applyDeferredScan();
    });
}

void LauncherModel::cancelGesture()
{
    cancelPending();
    m_pointerStart.reset();
    m_pointerHit.reset();
    setPressedID(std::nullopt);
    if (m_drag) {
        // The moves made during the drag stay, and are saved as a drop saves them; a drop
        // whose glide is still running has saved already.
        const bool dropped = m_drag->dropping;
        setMergeTarget(std::nullopt);
        if (!dropped)
            save();
        setDrag(std::nullopt);
    }
    // However the drag ended, the scan it held back is applied now, never at some later
    // drop, where it would put back an older list than the one shown by then.
    applyDeferredScan();
}

void LauncherModel::applyDeferredScan()
{
    if (!m_deferredScan)
        return;
    const std::vector<AppInfo> scan = std::move(*m_deferredScan);
    m_deferredScan.reset();
    applyScan(scan);
}

void LauncherModel::move(const std::string& id, long long to)
{
    const auto from = indexOfItem(id);
    if (!from)
        return;
    const long long index = static_cast<long long>(*from);
    if (index == to || to < 0 || to >= static_cast<long long>(m_items.size()))
        return;
    withAnimation(moveSpring, [&] {
        Layout items = m_items;
        LaunchItem moved = std::move(items[*from]);
        items.erase(items.begin() + index);
        items.insert(items.begin() + to, std::move(moved));
        setItems(std::move(items));
    });
}

void LauncherModel::merge(const std::string& dragID, const std::string& path, const std::string& into)
{
    const auto from = indexOfItem(dragID);
    if (!from)
        return;

    Layout items = m_items;
    items.erase(items.begin() + static_cast<long long>(*from));
    const auto target = std::find_if(items.begin(), items.end(),
                                      [&](const LaunchItem& item) { return item.hasId(into); });
    // Without a target the application would only go back where it was.
    if (target == items.end())
        return;

    std::optional<Uuid> madeFolder;
    if (auto* existing = target->folderValue()) {
        existing->apps.push_back(path);
    } else {
        Folder made {Uuid::random(), L::newFolder(), {*target->appPath(), path}};
        madeFolder = made.id;
        *target = LaunchItem::folder(std::move(made));
    }
    withAnimation(mergeSpring, [&] { setItems(std::move(items)); });
    clampPage();

    if (madeFolder)
        submitGuarded(openNewFolderDelay, [this, id = *madeFolder] { openFolder(id); });
}

void LauncherModel::pullOut(const std::string& path, const Uuid& from)
{
    const auto folderAt = folderIndex(from);
    if (!folderAt)
        return;
    Folder remaining = *m_items[*folderAt].folderValue();
    const auto removed = std::erase_if(remaining.apps, [&](const std::string& member) {
        return unicode::canonicallyEqual(member, path);
    });
    // Taking out an application the folder does not hold would add a stranger to
    // the layout, or a second copy of an application that sits elsewhere.
    if (removed == 0)
        return;

    std::size_t insertAt = *folderAt + 1;
    withAnimation(pullOutSpring, [&] {
        setOpenFolderID(std::nullopt);
        Layout items = m_items;
        if (remaining.apps.size() == 1) {
            // The folder dissolves into its last application; its name is lost.
            items[*folderAt] = LaunchItem::app(remaining.apps.front());
        } else if (remaining.apps.size() >= 2) {
            items[*folderAt] = LaunchItem::folder(std::move(remaining));
        } else {
            items.erase(items.begin() + static_cast<long long>(*folderAt));
            insertAt = *folderAt;
        }
        const std::size_t at = std::min(insertAt, items.size());
        items.insert(items.begin() + static_cast<long long>(at), LaunchItem::app(path));
        setItems(std::move(items));
        if (m_drag) {
            // The drag goes on as a top-level drag of the inserted application.
            DragInfo topLevel = *m_drag;
            topLevel.fromFolder.reset();
            setDrag(std::move(topLevel));
        }
    });
    if (m_controller != nullptr)
        m_controller->clearFirstResponder();
    goToPage(static_cast<long long>(insertAt) / metrics().perPage());
}

void LauncherModel::moveInFolder(const Uuid& folderID, const std::string& path, long long to)
{
    const auto folderAt = folderIndex(folderID);
    if (!folderAt)
        return;
    const Folder& current = *m_items[*folderAt].folderValue();
    const auto from = folder_members::indexOf(current.apps, path);
    if (!from)
        return;
    if (*from == to || to < 0 || to >= static_cast<long long>(current.apps.size()))
        return;
    withAnimation(moveSpring, [&] {
        Layout items = m_items;
        auto& apps = items[*folderAt].folderValue()->apps;
        std::string moved = std::move(apps[static_cast<std::size_t>(*from)]);
        apps.erase(apps.begin() + *from);
        apps.insert(apps.begin() + to, std::move(moved));
        setItems(std::move(items));
    });
}
