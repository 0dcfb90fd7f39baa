#include "catalog/LayoutReconciler.h"

#include "catalog/UnicodeText.h"
#include "catalog/Uuid.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace LayoutReconciler {
namespace {

// How long a vanished application keeps its place.
constexpr std::chrono::seconds memorySpan {30 * 86'400};

// Records keyed by path, canonically, while the memory is being worked on.
using Records = std::unordered_map<std::string, MissingApp, unicode::CanonicalHash, unicode::CanonicalEqual>;
// Positions refer to the paths of the previous layout, which outlives them.
using Positions = std::unordered_map<std::string_view, MissingApp, unicode::CanonicalHash, unicode::CanonicalEqual>;
using PathSet = std::unordered_set<std::string_view, unicode::CanonicalHash, unicode::CanonicalEqual>;
using FolderIds = std::unordered_set<Uuid, UuidHash>;

// Where every application of the layout sits; a path named twice is where it
// was seen last.
Positions positionsIn(const Layout& layout, Timestamp now)
{
    Positions positions;
    positions.reserve(layout.size());
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const long long index = static_cast<long long>(i);
        if (const auto* path = layout[i].appPath()) {
            positions.insert_or_assign(*path, MissingApp {std::nullopt, index, now});
            continue;
        }
        const Folder& folder = *layout[i].folderValue();
        for (std::size_t j = 0; j < folder.apps.size(); ++j)
            positions.insert_or_assign(folder.apps[j], MissingApp {folder.id, static_cast<long long>(j), now});
    }
    return positions;
}

PathSet pathsIn(const Layout& layout)
{
    PathSet paths;
    paths.reserve(layout.size());
    for (const auto& item : layout) {
        if (const auto* path = item.appPath()) {
            paths.insert(*path);
            continue;
        }
        for (const auto& member : item.folderValue()->apps)
            paths.insert(member);
    }
    return paths;
}

// Compared without subtracting, so a hand-edited date far in the past cannot
// overflow the clock's range.
bool isExpired(const MissingApp& record, Timestamp now)
{
    return record.since <= now - memorySpan;
}

std::size_t insertionIndex(long long index, std::size_t size)
{
    if (index <= 0)
        return 0;
    return std::min(static_cast<std::size_t>(index), size);
}

Folder* firstFolder(Layout& layout, const Uuid& id)
{
    for (auto& item : layout) {
        Folder* folder = item.folderValue();
        if (folder && folder->id == id)
            return folder;
    }
    return nullptr;
}

struct Returning {
    std::string path;
    MissingApp record;
};

// Applications the scan appended as new although the memory knows their
// place, in the order of their old positions so each lands where it was.
std::vector<Returning> returningApps(const Layout& next, const Positions& positions, const Records& kept)
{
    std::vector<Returning> returning;
    for (const auto& item : next) {
        const auto* path = item.appPath();
        if (!path || positions.contains(*path))
            continue;
        const auto record = kept.find(*path);
        if (record != kept.end())
            returning.push_back({*path, record->second});
    }
    std::stable_sort(returning.begin(), returning.end(), [](const Returning& a, const Returning& b) {
        return std::max(a.record.index, 0LL) < std::max(b.record.index, 0LL);
    });
    return returning;
}

void putBack(Layout& next, const Returning& app)
{
    const auto item = std::find_if(next.begin(), next.end(), [&app](const LaunchItem& candidate) {
        const auto* path = candidate.appPath();
        return path && unicode::canonicallyEqual(*path, app.path);
    });
    if (item == next.end())
        return;
    std::string path = *item->appPath();
    next.erase(item);
    Folder* folder = app.record.folderID ? firstFolder(next, *app.record.folderID) : nullptr;
    if (folder) {
        folder->apps.insert(folder->apps.begin() + insertionIndex(app.record.index, folder->apps.size()),
                            std::move(path));
        return;
    }
    next.insert(next.begin() + insertionIndex(app.record.index, next.size()), LaunchItem::app(std::move(path)));
}

// Folders kept alive only for records that have now expired: an empty one goes,
// one with a single member gives way to that member.
Layout dissolveAbandonedFolders(Layout next, const FolderIds& expired, const FolderIds& stillAwaited)
{
    Layout result;
    result.reserve(next.size());
    for (auto& item : next) {
        const Folder* folder = item.folderValue();
        const bool abandoned = folder && expired.contains(folder->id) && !stillAwaited.contains(folder->id);
        if (!abandoned || folder->apps.size() >= 2) {
            result.push_back(std::move(item));
            continue;
        }
        if (folder->apps.size() == 1)
            result.push_back(LaunchItem::app(folder->apps.front()));
    }
    return result;
}

} // namespace

RestoreResult restoreReturning(const Layout& previous, const Layout& next, const MissingApps& missing,
                               Timestamp now)
{
    const Positions positions = positionsIn(previous, now);
    const PathSet present = pathsIn(next);

    Records kept;
    FolderIds expiredFolders;
    for (const auto& [path, record] : missing) {
        if (!isExpired(record, now)) {
            // A date ahead of now was written by a clock that was wrong; counting the
            // thirty days from it would keep the place for longer than promised.
            MissingApp dated = record;
            dated.since = std::min(record.since, now);
            kept.try_emplace(path, dated);
            continue;
        }
        if (record.folderID)
            expiredFolders.insert(*record.folderID);
    }

    for (const auto& [path, position] : positions) {
        if (present.contains(path))
            continue;
        std::string key(path);
        kept.erase(key);
        kept.emplace(std::move(key), position);
    }

    Layout items = next;
    for (const auto& app : returningApps(next, positions, kept)) {
        kept.erase(app.path);
        putBack(items, app);
    }

    FolderIds awaitedFolders;
    for (const auto& [path, record] : kept) {
        if (record.folderID)
            awaitedFolders.insert(*record.folderID);
    }
    if (!expiredFolders.empty())
        items = dissolveAbandonedFolders(std::move(items), expiredFolders, awaitedFolders);

    return {std::move(items), MissingApps(kept.begin(), kept.end())};
}

} // namespace LayoutReconciler
