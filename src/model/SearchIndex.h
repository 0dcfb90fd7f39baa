#pragma once

#include "catalog/AppInfo.h"
#include "catalog/LaunchItem.h"

#include <cstdint>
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

    // Positions (in apps() and items()) of the names containing the normalised query
    // (case ignored, accents count), those starting with it first, then in the
    // localized name order.
    std::vector<std::uint32_t> search(const std::string& query) const;

    const std::vector<AppInfo>& apps() const { return m_apps; }
    // Each application as an app item, made once so that results are only positions.
    const Layout& items() const { return m_items; }

private:
    struct Entry {
        std::string folded;  // for containment
        std::string lowered; // for the prefix test
        std::string sortKey; // collation order
    };
    std::vector<AppInfo> m_apps;
    Layout m_items;
    std::vector<Entry> m_entries;
    // Entry positions in name order, sorted once so a keystroke never compares names.
    std::vector<std::uint32_t> m_nameOrder;
};
