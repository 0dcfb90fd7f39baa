#include "catalog/LayoutReconciler.h"

#include "catalog/NameCollation.h"
#include "catalog/UnicodeText.h"
#include "catalog/Uuid.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace LayoutReconciler {
namespace {

constexpr std::size_t none = static_cast<std::size_t>(-1);

// The bundle's file name: what stays the same when an application moves.
std::string_view lastComponent(std::string_view path)
{
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

template <class Value>
using CanonicalMap = std::unordered_map<std::string_view, Value, unicode::CanonicalHash, unicode::CanonicalEqual>;

// The installed applications by path: open addressing over one flat array,
// which keeps the ten thousand look-ups of a large layout free of allocations
// and pointer chasing.
class PathIndex {
public:
    explicit PathIndex(const std::vector<AppInfo>& installed)
        : m_installed(installed)
    {
        std::size_t capacity = 16;
        while (capacity < installed.size() * 2)
            capacity *= 2;
        m_slots.resize(capacity);
        m_mask = capacity - 1;
    }

    // Adds the record at `index` unless an equal path is indexed already;
    // yields the index the path is known by.
    std::size_t insert(std::size_t index)
    {
        const std::string_view path = m_installed[index].path;
        const std::size_t hash = unicode::canonicalHash(path);
        Slot& slot = m_slots[slotFor(path, hash)];
        if (slot.indexPlusOne == 0)
            slot = {hash, index + 1};
        return slot.indexPlusOne - 1;
    }

    // The index the path is known by, or `none`.
    std::size_t find(std::string_view path) const
    {
        const Slot& slot = m_slots[slotFor(path, unicode::canonicalHash(path))];
        return slot.indexPlusOne == 0 ? none : slot.indexPlusOne - 1;
    }

private:
    struct Slot {
        std::size_t hash = 0;
        std::size_t indexPlusOne = 0; // 0: empty
    };

    // The slot holding the path, or the empty slot where it belongs. The table
    // is at most half full, so an empty slot is always found.
    std::size_t slotFor(std::string_view path, std::size_t hash) const
    {
        for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.indexPlusOne == 0)
                return i;
            if (slot.hash == hash && unicode::canonicallyEqual(m_installed[slot.indexPlusOne - 1].path, path))
                return i;
        }
    }

    const std::vector<AppInfo>& m_installed;
    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
};

template <class Visit>
void forEachPath(const Layout& layout, Visit visit)
{
    for (const auto& item : layout) {
        if (const auto* path = item.appPath()) {
            visit(*path);
            continue;
        }
        for (const auto& member : item.folderValue()->apps)
            visit(member);
    }
}

// The installed applications indexed for claiming the saved paths. An
// application is known by the index of its first record in `installed`; later
// records with a canonically equal path are duplicates and never claimed.
class Claims {
public:
    Claims(const Layout& saved, const std::vector<AppInfo>& installed)
        : m_installed(installed)
        , m_indexByPath(installed)
        , m_claimed(installed.size(), false)
        , m_isDuplicate(installed.size(), false)
        , m_namedBySaved(installed.size(), false)
    {
        for (std::size_t i = 0; i < installed.size(); ++i)
            m_isDuplicate[i] = m_indexByPath.insert(i) != i;

        // Each saved path is looked up once; the walk reuses the answer.
        m_exactMatches.reserve(saved.size());
        forEachPath(saved, [&](const std::string& path) {
            const std::size_t index = m_indexByPath.find(path);
            m_exactMatches.push_back(index);
            if (index != none)
                m_namedBySaved[index] = true;
        });
    }

    // The installed path that the next saved path (in the order forEachPath
    // visits them) stands for now, or null for a duplicate or an application
    // that is gone.
    const std::string* claimNext(const std::string& savedPath)
    {
        const std::size_t exact = m_exactMatches[m_next++];
        if (exact != none)
            return take(exact);
        const auto& byName = candidatesByName();
        const auto candidates = byName.find(lastComponent(savedPath));
        if (candidates == byName.end())
            return nullptr;
        for (const std::size_t i : candidates->second) {
            if (!m_claimed[i])
                return take(i);
        }
        return nullptr;
    }

    // Installed applications nobody claimed, in installed order.
    std::vector<std::size_t> unclaimed() const
    {
        std::vector<std::size_t> indices;
        for (std::size_t i = 0; i < m_installed.size(); ++i) {
            if (!m_claimed[i] && !m_isDuplicate[i])
                indices.push_back(i);
        }
        return indices;
    }

private:
    // An application the saved layout names exactly is kept for its own entry,
    // so only the others can stand in for a path that went stale. Built on the
    // first stale path: most scans have none.
    const CanonicalMap<std::vector<std::size_t>>& candidatesByName()
    {
        if (m_candidatesByName)
            return *m_candidatesByName;
        auto& byName = m_candidatesByName.emplace();
        for (std::size_t i = 0; i < m_installed.size(); ++i) {
            if (!m_isDuplicate[i] && !m_namedBySaved[i])
                byName[lastComponent(m_installed[i].path)].push_back(i);
        }
        return byName;
    }

    const std::string* take(std::size_t index)
    {
        if (m_claimed[index])
            return nullptr;
        m_claimed[index] = true;
        return &m_installed[index].path;
    }

    const std::vector<AppInfo>& m_installed;
    PathIndex m_indexByPath;
    std::vector<bool> m_claimed;
    std::vector<bool> m_isDuplicate;
    std::vector<bool> m_namedBySaved;
    std::vector<std::size_t> m_exactMatches; // per saved path, in walk order
    std::size_t m_next = 0;
    std::optional<CanonicalMap<std::vector<std::size_t>>> m_candidatesByName; // in installed order
};

// Stable: equal names keep their installed order. Each name's collation key is
// built once, which keeps a first-run sort of thousands of names cheap; the
// sort itself moves positions, not keys.
std::vector<std::size_t> sortedByName(const std::vector<std::size_t>& indices,
                                      const std::vector<AppInfo>& installed)
{
    std::vector<std::string> keys;
    keys.reserve(indices.size());
    for (const std::size_t i : indices)
        keys.push_back(name_collation::sortKey(installed[i].name));
    std::vector<std::size_t> order(indices.size());
    std::iota(order.begin(), order.end(), std::size_t {0});
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    for (auto& position : order)
        position = indices[position];
    return order;
}

} // namespace

Layout reconcile(const Layout& saved, const std::vector<AppInfo>& installed,
                 const std::optional<std::string>& newAppsFolder)
{
    Claims claims(saved, installed);

    Layout result;
    result.reserve(saved.size() + 1);
    for (const auto& item : saved) {
        if (const auto* path = item.appPath()) {
            if (const std::string* claimed = claims.claimNext(*path))
                result.push_back(LaunchItem::app(*claimed));
            continue;
        }
        const Folder& folder = *item.folderValue();
        Folder kept {folder.id, folder.name, {}};
        kept.apps.reserve(folder.apps.size());
        for (const auto& member : folder.apps) {
            if (const std::string* claimed = claims.claimNext(member))
                kept.apps.push_back(*claimed);
        }
        result.push_back(LaunchItem::folder(std::move(kept)));
    }

    const std::vector<std::size_t> fresh = sortedByName(claims.unclaimed(), installed);
    if (newAppsFolder && fresh.size() >= 2) {
        Folder folder {Uuid::random(), *newAppsFolder, {}};
        folder.apps.reserve(fresh.size());
        for (const std::size_t i : fresh)
            folder.apps.push_back(installed[i].path);
        result.push_back(LaunchItem::folder(std::move(folder)));
        return result;
    }
    result.reserve(result.size() + fresh.size());
    for (const std::size_t i : fresh)
        result.push_back(LaunchItem::app(installed[i].path));
    return result;
}

} // namespace LayoutReconciler
