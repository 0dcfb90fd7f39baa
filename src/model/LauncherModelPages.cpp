// Pages, displayed items and visible entries.
#include "model/LauncherModel.h"

#include "model/SearchIndex.h"

#include <algorithm>

bool LauncherModel::isSearching() const
{
    return !normalizedQuery(m_searchText).empty();
}

DisplayedItems LauncherModel::displayedItems() const
{
    if (const SearchCache* search = currentSearch())
        return {search->index->items(), search->picks};
    return m_items;
}

long long LauncherModel::pageCount(std::size_t itemCount) const
{
    const long long perPage = metrics().perPage();
    const long long count = static_cast<long long>(itemCount);
    return std::max((count + perPage - 1) / perPage, 1LL);
}

long long LauncherModel::pageCount(const DisplayedItems& items) const
{
    return pageCount(items.size());
}

void LauncherModel::clampPage()
{
    const long long count = pageCount(displayedItems());
    if (m_page >= count)
        setPage(count - 1);
    if (m_page < 0)
        setPage(0);
}

std::vector<VisibleEntry> LauncherModel::visibleEntries(const DisplayedItems& items) const
{
    std::vector<VisibleEntry> entries;
    if (m_size.width <= 0)
        return entries;
    const long long count = pageCount(items);
    const long long first = std::max(m_page - 1, 0LL);
    const long long last = std::min(m_page + 1, count - 1);
    if (last < first)
        return entries;
    const long long perPage = metrics().perPage();
    const GridMetrics grid = metrics();
    const long long total = static_cast<long long>(items.size());
    for (long long p = first; p <= last; ++p) {
        for (long long slot = 0; slot < perPage; ++slot) {
            const long long i = p * perPage + slot;
            if (i >= total)
                break;
            const Point cell = grid.cellCenter(slot);
            const double x = cell.x + m_size.width * static_cast<double>(p - m_page) + m_scrollOffset;
            entries.push_back({items[static_cast<std::size_t>(i)], {x, cell.y}, i});
        }
    }
    return entries;
}

std::string LauncherModel::name(const LaunchItem& item) const
{
    if (const auto* folder = item.folderValue())
        return folder->name;
    const std::string& path = *item.appPath();
    if (const auto it = m_apps.find(path); it != m_apps.end())
        return it->second.name;
    const auto slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = base.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        base.resize(dot);
    return base;
}

std::optional<std::size_t> LauncherModel::folderIndex(const Uuid& id) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (const auto* folder = m_items[i].folderValue(); folder != nullptr && folder->id == id)
            return i;
    }
    return std::nullopt;
}

std::optional<Folder> LauncherModel::folder(const std::optional<Uuid>& id) const
{
    if (!id)
        return std::nullopt;
    const auto index = folderIndex(*id);
    if (!index)
        return std::nullopt;
    return *m_items[*index].folderValue();
}

std::optional<std::size_t> LauncherModel::indexOfItem(std::string_view id) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].hasId(id))
            return i;
    }
    return std::nullopt;
}
