#pragma once

#include "catalog/AppInfo.h"

#include <string>
#include <string_view>
#include <vector>

// The search field's text as a query: trimmed of white space and line breaks at
// both ends and lower-cased. Empty means no search.
std::string normalizedQuery(std::string_view searchText);

// The applications prepared once per application set so that a keystroke only
// scans precomputed folded names: no case mapping or collation per candidate.
class SearchIndex {
public:
    SearchIndex() = default;
    explicit SearchIndex(std::vector<AppInfo> apps);

    // Names containing the normalised query (case ignored, accents count), those
    // starting with it first, then in the localized name order.
    std::vector<AppInfo> search(const std::string& query) const;

private:
    struct Entry {
        std::string folded;  // for containment
        std::string lowered; // for the prefix test
        std::string sortKey; // collation order
    };
    std::vector<AppInfo> m_apps;
    std::vector<Entry> m_entries;
    // Entry indices in name order, sorted once so a keystroke never compares names.
    std::vector<std::size_t> m_nameOrder;
};
