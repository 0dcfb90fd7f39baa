#pragma once

#include "model/AppMap.h"
#include "model/SearchIndex.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The search field's query and its results. Results are searched once per query and
// application set, over an index rebuilt only when the applications change, and kept
// as positions in that index.
class LauncherSearch {
public:
    struct Results {
        std::string query;
        long long generation = 0;
        std::shared_ptr<const SearchIndex> index;
        std::vector<std::uint32_t> picks;
    };

    const std::string& text() const { return m_text; }
    void setText(std::string text) { m_text = std::move(text); }
    // Whether the text, trimmed, asks for anything.
    bool isSearching() const { return !normalizedQuery(m_text).empty(); }

    // The results of the current query among `apps`, whose contents are identified by
    // `generation`; null when not searching. Valid until the next call.
    const Results* current(const AppMap& apps, long long generation) const;
    // The matching applications, best first.
    std::vector<AppInfo> resultApps(const AppMap& apps, long long generation) const;
    // The path of the best match, if any.
    std::optional<std::string> firstResultPath(const AppMap& apps, long long generation) const;

    // The page browsed before the search began, shown again when it ends.
    long long browsePage = 0;

private:
    std::string m_text;
    mutable std::optional<Results> m_cache;
    mutable std::shared_ptr<const SearchIndex> m_index;
    mutable long long m_indexGeneration = -1;
};
