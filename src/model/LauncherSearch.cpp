/*
 * Turns the search text into ordered matches among the applications, for display and for launching
 * the first one. Both ways of reading results go through current(), which keeps the last results
 * and the index they came from. The caller passes the applications with their generation and must
 * change that number whenever they change, or old matches are returned.
 */
#include "model/LauncherSearch.h"

const LauncherSearch::Results* LauncherSearch::current(const AppMap& apps, long long generation) const
{
    const std::string query = normalizedQuery(m_text);
    if (query.empty())
        return nullptr;
    if (m_cache && m_cache->query == query && m_cache->generation == generation)
        return &*m_cache;
    if (!m_index || m_indexGeneration != generation) {
        std::vector<AppInfo> candidates;
        candidates.reserve(apps.size());
        for (const auto& [path, app] : apps)
            candidates.push_back(app);
        m_index = std::make_shared<const SearchIndex>(std::move(candidates));
        m_indexGeneration = generation;
    }
    // The results share ownership of their index, so the picks stay valid positions in it even
    // after m_index is replaced.
    m_cache = Results {query, generation, m_index, m_index->search(query)};
    return &*m_cache;
}

std::vector<AppInfo> LauncherSearch::resultApps(const AppMap& apps, long long generation) const
{
    std::vector<AppInfo> results;
    if (const Results* search = current(apps, generation)) {
        results.reserve(search->picks.size());
        for (const auto i : search->picks)
            results.push_back(search->index->apps()[i]);
    }
    return results;
}

std::optional<std::string> LauncherSearch::firstResultPath(const AppMap& apps, long long generation) const
{
    const Results* search = current(apps, generation);
    if (search == nullptr || search->picks.empty())
        return std::nullopt;
    return search->index->apps()[search->picks.front()].path;
}
