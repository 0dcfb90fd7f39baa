// Whole-layout commands of the settings menu: sort, reset and grid size.
#include "model/LauncherModel.h"

#include "catalog/NameCollation.h"

#include <algorithm>
#include <utility>

namespace {

// The tiles fly to their new places with this spring.
const AnimationCurve commandSpring = AnimationCurve::spring(0.4, 0.85, 0);

} // namespace

void LauncherModel::sortByName()
{
    withAnimation(commandSpring, [&] {
        // One collation key per item, then a stable sort: equal names keep their order.
        std::vector<std::pair<std::string, std::size_t>> keys;
        keys.reserve(m_items.size());
        for (std::size_t i = 0; i < m_items.size(); ++i)
            keys.emplace_back(name_collation::sortKey(name(m_items[i])), i);
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        Layout sorted;
        sorted.reserve(m_items.size());
        for (const auto& [key, index] : keys)
            sorted.push_back(m_items[index]);
        setItems(std::move(sorted));
    });
    save();
}

void LauncherModel::resetLayout()
{
    withAnimation(commandSpring, [&] {
        // Keyed by name; the path only settles equal names, whose order is otherwise free.
        std::vector<std::pair<std::string, std::string>> keyed;
        keyed.reserve(m_apps.size());
        for (const auto& [path, app] : m_apps)
            keyed.emplace_back(name_collation::sortKey(app.name), path);
        std::sort(keyed.begin(), keyed.end());
        Layout items;
        items.reserve(keyed.size());
        for (auto& [key, path] : keyed)
            items.push_back(LaunchItem::app(std::move(path)));
        setItems(std::move(items));
        setOpenFolderID(std::nullopt);
    });
    // Applications that vanished earlier no longer return to old places.
    m_missingApps.clear();
    saveMissingApps(m_missingApps);
    save();
    goToPage(0);
}

void LauncherModel::setGrid(long long columns, long long rows)
{
    withAnimation(commandSpring, [&] {
        setColumns(columns);
        setRows(rows);
    });
}
