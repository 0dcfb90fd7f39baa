// The keyboard's ring: placing and moving it, and what the keys do to the ringed tile.
#include "model/LauncherModel.h"

#include "model/FocusNavigation.h"
#include "model/FolderMembers.h"
#include "model/ModelCurves.h"

#include <algorithm>

namespace {

// An application in a folder is ringed by its path behind "a:". ringScope() tests for the same
// prefix and cuts it off with substr(2), so the two must change together.
std::string folderMemberKey(const std::string& path)
{
    return "a:" + path;
}

} // namespace

// The tiles the ring moves over now: the open folder's applications, or the displayed
// items (the search results while searching).
struct LauncherModel::RingScope {
    FocusGrid grid;
    // Counted from 0, in the open folder or in the grid, whichever `grid` describes.
    long long shownPage = 0;
    std::optional<long long> ringAt; // the ringed tile's index, when it is among them
    std::optional<Folder> folder;    // the open folder, if any
};

// Built anew for each key, since the tiles may have changed since the last one. An open folder
// wins over the grid behind it. A ringed id that is not among the tiles leaves ringAt empty, which
// the callers treat as no ring.
LauncherModel::RingScope LauncherModel::ringScope() const
{
    RingScope scope;
    if (const auto open = folder(m_openFolderID)) {
        const FolderMetrics fm(static_cast<long long>(open->apps.size()), metrics());
        scope.grid = {static_cast<long long>(open->apps.size()), fm.perPage, fm.columns};
        scope.shownPage = fm.shownPage(folderPage());
        if (m_focusedID && m_focusedID->starts_with("a:")) {
            if (const auto at = folder_members::indexOf(open->apps, m_focusedID->substr(2)))
                scope.ringAt = *at;
        }
        scope.folder = open;
        return scope;
    }
    // While searching, indexes count in the results and not in m_layout.items. The editing keys
    // therefore refuse to work during a search.
    const DisplayedItems displayed = displayedItems();
    const GridMetrics grid = metrics();
    scope.grid = {static_cast<long long>(displayed.size()), grid.perPage(), grid.usableColumns()};
    scope.shownPage = page();
    if (m_focusedID) {
        const auto found = std::find_if(displayed.begin(), displayed.end(),
                                        [&](const LaunchItem& item) { return item.hasId(*m_focusedID); });
        if (found != displayed.end())
            scope.ringAt = static_cast<long long>(found.index());
    }
    return scope;
}

// The index must lie in 0..count-1; it is not checked here. Outside a folder the items are read
// again, so the scope must still match what is displayed.
std::string LauncherModel::ringKey(const RingScope& scope, long long index) const
{
    if (scope.folder)
        return folderMemberKey(scope.folder->apps[static_cast<std::size_t>(index)]);
    return displayedItems()[static_cast<std::size_t>(index)].id();
}

// The ring moves under its own curve. The page turns afterwards under another, and only if the
// tile is not in view.
void LauncherModel::ringTile(const RingScope& scope, long long index)
{
    withAnimation(model_curves::focusRing, [&] { setFocusedID(ringKey(scope, index)); });
    turnToPageOf(scope, index);
}

void LauncherModel::turnToPageOf(const RingScope& scope, long long index)
{
    // With 20 tiles to a page, index 45 is on page 2. The max keeps a page size of 0 from dividing
    // by zero.
    const long long target = index / std::max(scope.grid.perPage, 1LL);
    if (target == scope.shownPage)
        return;
    if (scope.folder)
        goToFolderPage(target);
    else
        goToPage(target);
}

void LauncherModel::moveFocus(FocusMove move)
{
    const Operation operation(m_delivery, "moveFocus");
    if (m_drag || m_size.width <= 0)
        return;
    const RingScope scope = ringScope();
    if (scope.grid.count == 0)
        return;
    if (!scope.ringAt) {
        // The first key that asks for the ring puts it where reading starts on the page
        // in view; End, where it ends.
        const long long first = std::min(scope.shownPage * scope.grid.perPage, scope.grid.count - 1);
        // With 45 tiles, 20 to a page and page 2 in view, first is 40 and last is min(60, 45) - 1
        // = 44, the last tile of a short page.
        const long long last = std::min(first + scope.grid.perPage, scope.grid.count) - 1;
        ringTile(scope, move == FocusMove::pageLast ? last : first);
        return;
    }
    // Without a target the ring stays where it is.
    if (const auto target = focusTarget(*scope.ringAt, move, scope.grid))
        ringTile(scope, *target);
}

void LauncherModel::clearFocus()
{
    const Operation operation(m_delivery, "clearFocus");
    if (m_focusedID)
        withAnimation(model_curves::focusRing, [&] { setFocusedID(std::nullopt); });
}

// Returns false only when no tile in scope is ringed, and then nothing is opened or requested.
bool LauncherModel::activateFocused()
{
    const Operation operation(m_delivery, "activateFocused");
    const RingScope scope = ringScope();
    if (!scope.ringAt)
        return false;
    if (scope.folder) {
        m_delivery.request(ModelIntent::open(scope.folder->apps[static_cast<std::size_t>(*scope.ringAt)]));
        return true;
    }
    // A copy: opening a folder changes what is displayed.
    const LaunchItem item = displayedItems()[static_cast<std::size_t>(*scope.ringAt)];
    // Whatever is not a folder is taken for an application, so its path is read without a test.
    if (const auto* folderItem = item.folderValue())
        openFolder(folderItem->id);
    else
        m_delivery.request(ModelIntent::open(*item.appPath()));
    return true;
}

// --- editing by keyboard ---------------------------------------------------------------------

void LauncherModel::moveFocusedItem(FocusMove direction)
{
    const Operation operation(m_delivery, "moveFocusedItem");
    // The early returns below leave the layout as it was, and endStep() records no step for an
    // unchanged layout.
    const EditStep step(*this);
    if (m_drag || isSearching())
        return;
    const RingScope scope = ringScope();
    if (!scope.ringAt)
        return;
    const long long from = *scope.ringAt;
    long long to = from;
    switch (direction) {
    case FocusMove::left:
        to = from - 1;
        break;
    case FocusMove::right:
        to = from + 1;
        break;
    case FocusMove::up:
        to = from - scope.grid.columns;
        break;
    case FocusMove::down:
        // From the last row the item goes to the very end.
        to = std::min(from + scope.grid.columns, scope.grid.count - 1);
        break;
    default:
        return;
    }
    // Left or up from the start gives a negative index, right from the last tile gives count, and
    // down from the last tile gives the tile itself: none of them moves anything. With 12 tiles in
    // 5 columns, down from 8 aims at 13 and is held to 11.
    if (to < 0 || to >= scope.grid.count || to == from)
        return;
    if (scope.folder) {
        const std::string path = scope.folder->apps[static_cast<std::size_t>(from)];
        moveInFolder(scope.folder->id, path, to);
    } else {
        // ringAt is only ever found through m_focusedID, so the id is set here. It names the item
        // and not its place, so the ring goes along with the move.
        move(*m_focusedID, to);
    }
    save();
    // The scope from before the move still serves, since reordering changes neither the number of
    // tiles nor the page size.
    turnToPageOf(scope, to);
}

// Merges the ringed application into the tile after it. With no search and no open folder, the
// ring's index is also the index in m_layout.items, which the code below relies on.
void LauncherModel::groupFocusedWithNext()
{
    const Operation operation(m_delivery, "groupFocusedWithNext");
    const EditStep step(*this);
    if (m_drag || isSearching() || m_openFolderID)
        return;
    const RingScope scope = ringScope();
    // The last tile has no next one to merge with.
    if (!scope.ringAt || *scope.ringAt + 1 >= scope.grid.count)
        return;
    const std::size_t at = static_cast<std::size_t>(*scope.ringAt);
    // A copy, because merge() changes m_layout.items and a reference into it could dangle.
    const LaunchItem ringed = m_layout.items[at];
    const auto* path = ringed.appPath();
    if (path == nullptr)
        return; // a folder never goes into another one
    const std::string appPath = *path;
    merge(ringed.id(), appPath, m_layout.items[at + 1].id());
    save();
    // The ring follows the application into its folder's tile, and into the folder when
    // it opens.
    for (const LaunchItem& item : m_layout.items) {
        // The folder is found by its member, as merge() is not asked for its id. If no folder
        // holds the application, the ring stays put.
        if (const auto* holder = item.folderValue();
            holder != nullptr && folder_members::indexOf(holder->apps, appPath)) {
            withAnimation(model_curves::focusRing, [&] { setFocusedID(item.id()); });
            break;
        }
    }
}

void LauncherModel::pullOutFocused()
{
    const Operation operation(m_delivery, "pullOutFocused");
    const EditStep step(*this);
    if (m_drag)
        return;
    const RingScope scope = ringScope();
    if (!scope.folder || !scope.ringAt)
        return;
    // Copied before the folder changes; the path is needed again for the ring.
    const std::string path = scope.folder->apps[static_cast<std::size_t>(*scope.ringAt)];
    pullOut(path, scope.folder->id);
    save();
    // Outside the folder the application is a tile of its own, so the ring takes that tile's id in
    // place of the member key.
    setFocusedID(LaunchItem::app(path).id());
}
