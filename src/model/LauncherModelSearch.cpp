// Search: matching, ordering, the result cache and what a search does to paging.
#include "model/LauncherModel.h"

#include "model/SearchIndex.h"
#include "platform/WindowControlling.h"

// Returns null when there is no query. The pointer leads into m_searchCache and holds only until
// the next search replaces it, so callers use it at once.
const LauncherModel::SearchCache* LauncherModel::currentSearch() const
{
    const std::string query = normalizedQuery(m_searchText);
    if (query.empty())
        return nullptr;
    // The query alone is not enough: the same text may match other applications once the
    // generation has changed.
    if (m_searchCache && m_searchCache->query == query && m_searchCache->generation == m_appsGeneration)
        return &*m_searchCache;
    // The index depends on the applications and not on the query, so typing another letter
    // searches the one already built.
    if (!m_searchIndex || m_searchIndexGeneration != m_appsGeneration) {
        std::vector<AppInfo> candidates;
        candidates.reserve(m_apps.size());
        for (const auto& [path, app] : m_apps)
            candidates.push_back(app);
        m_searchIndex = std::make_shared<const SearchIndex>(std::move(candidates));
        m_searchIndexGeneration = m_appsGeneration;
    }
    m_searchCache = SearchCache {query, m_appsGeneration, m_searchIndex, m_searchIndex->search(query)};
    return &*m_searchCache;
}

std::vector<AppInfo> LauncherModel::searchResults() const
{
    std::vector<AppInfo> results;
    if (const SearchCache* search = currentSearch()) {
        results.reserve(search->picks.size());
        // The results keep the order of the picks, the same one launchFirstResult() takes its
        // first from.
        for (const auto i : search->picks)
            results.push_back(search->index->apps()[i]);
    }
    return results;
}

void LauncherModel::searchChanged(const std::string& old)
{
    // Both sides are judged by the normalized query, so text that normalizes to nothing is no
    // search.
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
    const SearchCache* search = currentSearch();
    if (search == nullptr || search->picks.empty())
        return;
    // Hiding is given the path of the first match; without a controller nothing happens.
    if (m_controller != nullptr)
        m_controller->hide(search->index->apps()[search->picks.front()].path);
}
