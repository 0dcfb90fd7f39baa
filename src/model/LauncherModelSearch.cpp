// Search: matching, ordering, the result cache and what a search does to paging.
#include "model/LauncherModel.h"

#include "model/SearchIndex.h"
#include "platform/WindowControlling.h"

const std::vector<AppInfo>& LauncherModel::searchResults() const
{
    static const std::vector<AppInfo> none;
    const std::string query = normalizedQuery(m_searchText);
    if (query.empty())
        return none;
    if (m_searchCache && m_searchCache->query == query && m_searchCache->generation == m_appsGeneration)
        return m_searchCache->results;
    auto results = computeSearch(query);
    Layout displayed;
    displayed.reserve(results.size());
    for (const auto& app : results)
        displayed.push_back(LaunchItem::app(app.path));
    m_searchCache = SearchCache {query, m_appsGeneration, std::move(results), std::move(displayed)};
    return m_searchCache->results;
}

std::vector<AppInfo> LauncherModel::computeSearch(const std::string& query) const
{
    if (!m_searchIndex || m_searchIndexGeneration != m_appsGeneration) {
        std::vector<AppInfo> candidates;
        candidates.reserve(m_apps.size());
        for (const auto& [path, app] : m_apps)
            candidates.push_back(app);
        m_searchIndex = std::make_unique<SearchIndex>(std::move(candidates));
        m_searchIndexGeneration = m_appsGeneration;
    }
    return m_searchIndex->search(query);
}

void LauncherModel::searchChanged(const std::string& old)
{
    const bool wasSearching = !normalizedQuery(old).empty();
    const bool nowSearching = isSearching();
    if (!wasSearching && nowSearching) {
        m_browsePage = m_page;
        setOpenFolderID(std::nullopt);
        setPage(0);
        setScrollOffset(0);
    } else if (wasSearching && nowSearching) {
        setPage(0);
        setScrollOffset(0);
    } else if (wasSearching && !nowSearching) {
        setPage(m_browsePage);
        clampPage();
    }
}

void LauncherModel::launchFirstResult()
{
    const auto& results = searchResults();
    if (results.empty())
        return;
    if (m_controller != nullptr)
        m_controller->hide(results.front().path);
}
