// The layout edits: pure functions of the layout that return the edited items.
#include "model/LauncherLayout.h"

#include "catalog/NameCollation.h"
#include "catalog/UnicodeText.h"
#include "model/FolderMembers.h"

#include <algorithm>
#include <utility>

// `to` is the item's final position, counted after it has been taken out: moving A to 2 in A B C D
// leaves B C D and then gives B C A D.
std::optional<Layout> LauncherLayout::moved(const std::string& id, long long to) const
{
    const auto from = indexOfItem(id);
    if (!from)
        return std::nullopt;
    const long long index = static_cast<long long>(*from);
    // The upper bound is the old size minus one, which equals the size after the erase, so `to`
    // may be the end of the shortened list and the insert stays valid.
    if (index == to || to < 0 || to >= static_cast<long long>(items.size()))
        return std::nullopt;
    Layout result = items;
    LaunchItem item = std::move(result[*from]);
    result.erase(result.begin() + index);
    result.insert(result.begin() + to, std::move(item));
    return result;
}

std::optional<LauncherLayout::Merge> LauncherLayout::merged(const std::string& dragID, const std::string& path,
                                                             const std::string& into,
                                                             const std::string& newFolderName) const
{
    const auto from = indexOfItem(dragID);
    if (!from)
        return std::nullopt;

    Merge result {items, std::nullopt};
    Layout& edited = result.items;
    // Taken out before the target is looked up, because the erase shifts later items and would
    // invalidate an iterator found earlier. It also means that an item dropped on itself finds no
    // target.
    edited.erase(edited.begin() + static_cast<long long>(*from));
    const auto target = std::find_if(edited.begin(), edited.end(),
                                     [&](const LaunchItem& item) { return item.hasId(into); });
    // Without a target the application would only go back where it was.
    if (target == edited.end())
        return std::nullopt;

    if (auto* existing = target->folderValue()) {
        existing->apps.push_back(path);
    } else {
        // The new folder takes the target's place in the grid, with the target first and the
        // dragged application second. Both paths are copied into it before `*target` is
        // overwritten.
        Folder made {Uuid::random(), newFolderName, {*target->appPath(), path}};
        // Read before `made` is moved from.
        result.madeFolder = made.id;
        *target = LaunchItem::folder(std::move(made));
    }
    return result;
}

std::optional<LauncherLayout::PullOut> LauncherLayout::pulledOut(const std::string& path, const Uuid& from) const
{
    const auto folderAt = folderIndex(from);
    if (!folderAt)
        return std::nullopt;
    // A copy, so the members can be removed while the layout itself stays as it was.
    Folder remaining = *items[*folderAt].folderValue();
    const auto removed = std::erase_if(remaining.apps, [&](const std::string& member) {
        return unicode::canonicallyEqual(member, path);
    });
    // Taking out an application the folder does not hold would add a stranger to
    // the layout, or a second copy of an application that sits elsewhere.
    if (removed == 0)
        return std::nullopt;

    // Right after the folder, which suits both cases that keep something in its place. Pulling a
    // out of X F(a, b) Y gives X b a Y with `insertedAt` 2.
    PullOut result {items, *folderAt + 1};
    Layout& edited = result.items;
    if (remaining.apps.size() == 1) {
        // The folder dissolves into its last application; its name is lost.
        edited[*folderAt] = LaunchItem::app(remaining.apps.front());
    } else if (remaining.apps.size() >= 2) {
        edited[*folderAt] = LaunchItem::folder(std::move(remaining));
    } else {
        // With nothing left in the folder's place, the application takes that place itself: X F(a)
        // Y becomes X a Y with `insertedAt` 1.
        edited.erase(edited.begin() + static_cast<long long>(*folderAt));
        result.insertedAt = *folderAt;
    }
    const std::size_t at = std::min(result.insertedAt, edited.size());
    // Inserted in the caller's spelling of the path, which may differ in its bytes from the member
    // that was removed.
    edited.insert(edited.begin() + static_cast<long long>(at), LaunchItem::app(path));
    return result;
}

std::optional<Layout> LauncherLayout::movedInFolder(const Uuid& folderID, const std::string& path, long long to) const
{
    const auto folderAt = folderIndex(folderID);
    if (!folderAt)
        return std::nullopt;
    // Refers into `items`, which stays untouched; the move is made in the copy below, where the
    // same indices apply.
    const Folder& current = *items[*folderAt].folderValue();
    const auto from = folder_members::indexOf(current.apps, path);
    if (!from)
        return std::nullopt;
    // As in `moved`, `to` counts positions after the member has been taken out, so the last valid
    // value is the member count minus one.
    if (*from == to || to < 0 || to >= static_cast<long long>(current.apps.size()))
        return std::nullopt;
    Layout result = items;
    auto& members = result[*folderAt].folderValue()->apps;
    std::string member = std::move(members[static_cast<std::size_t>(*from)]);
    members.erase(members.begin() + *from);
    members.insert(members.begin() + to, std::move(member));
    return result;
}

// Folders are sorted among the applications by their own names, and the order of their members is
// left alone.
Layout LauncherLayout::sortedByName() const
{
    // One collation key per item, then a stable sort: equal names keep their order.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        keys.emplace_back(name_collation::sortKey(name(items[i])), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Layout sorted;
    sorted.reserve(items.size());
    for (const auto& [key, index] : keys)
        sorted.push_back(items[index]);
    return sorted;
}

// Built from `apps` alone: the current items and their folders play no part.
Layout LauncherLayout::freshLayout() const
{
    // Keyed by name; the path only settles equal names, whose order is otherwise free.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(apps.size());
    for (const auto& [path, app] : apps)
        keyed.emplace_back(name_collation::sortKey(app.name), path);
    // Pairs compare by key and then by path, so two applications with the same key always come out
    // in the same order.
    std::sort(keyed.begin(), keyed.end());
    Layout fresh;
    fresh.reserve(keyed.size());
    for (auto& [key, path] : keyed)
        fresh.push_back(LaunchItem::app(std::move(path)));
    return fresh;
}

std::optional<Layout> LauncherLayout::renamed(const Uuid& id, const std::string& newName) const
{
    const auto index = folderIndex(id);
    if (!index)
        return std::nullopt;
    // Compared by canonical equivalence, so a name that differs only in composed or decomposed
    // accents counts as unchanged and gives no edit.
    if (unicode::canonicallyEqual(items[*index].folderValue()->name, newName))
        return std::nullopt;
    Layout result = items;
    result[*index].folderValue()->name = newName;
    return result;
}

std::optional<Layout> LauncherLayout::withoutEmptyFolder(const Uuid& id) const
{
    const auto index = folderIndex(id);
    // The index is tested first, since the second condition dereferences it. A folder that still
    // has members is refused, so no application can vanish from the layout with it.
    if (!index || !items[*index].folderValue()->apps.empty())
        return std::nullopt;
    Layout result = items;
    result.erase(result.begin() + static_cast<long long>(*index));
    return result;
}

// The folder goes to the end with a fresh id. Unlike `merged`, this does not report the id
// separately; it can be read from the last item of the result.
Layout LauncherLayout::withNewFolder(const std::string& folderName) const
{
    Layout result = items;
    result.push_back(LaunchItem::folder(Folder {Uuid::random(), folderName, {}}));
    return result;
}

// Uses only `apps` from this layout; the current items and `missingApps` are not consulted.
Layout LauncherLayout::reconciledImport(const Layout& imported, const std::string& otherAppsName) const
{
    // The applications this machine already knows; no new scan is made.
    return LayoutReconciler::reconcile(imported, installedByPath(), otherAppsName);
}
