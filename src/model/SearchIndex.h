#pragma once

#include "catalog/AppInfo.h"
#include "catalog/LaunchItem.h"
#include "model/SearchMatch.h"
#include "model/TextColumn.h"
#include "model/TypoTolerance.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The search field's text as a query: trimmed of white space and line breaks at
// both ends and lower-cased. Empty means no search.
std::string normalizedQuery(std::string_view searchText);

struct SearchResult {
    std::uint32_t position; // in SearchIndex::apps() and items()
    SearchMatch match;
    friend bool operator==(const SearchResult&, const SearchResult&) = default;
};

// The applications prepared once per application set so that a keystroke only
// scans precomputed folded texts: no case mapping or collation per candidate.
class SearchIndex {
public:
    SearchIndex() = default;
    explicit SearchIndex(std::vector<AppInfo> apps);

    // What the normalised query finds (case ignored, accents count), grouped in the
    // order of SearchMatch: names that start with it, names that contain it, generic
    // names or keywords that contain it, programs' names that contain it, names within
    // a typo or two of it (see typo::Query). Each application once, in its first
    // group; each group in the localized name order.
    std::vector<SearchResult> matches(const std::string& query) const;
    // The positions of matches(), best first.
    std::vector<std::uint32_t> search(const std::string& query) const;

    const std::vector<AppInfo>& apps() const { return m_apps; }
    // Each application as an app item, made once so that results are only positions.
    const Layout& items() const { return m_items; }

private:
    std::vector<AppInfo> m_apps;
    Layout m_items;
    // Everything below is in name order, sorted once so a keystroke never compares names.
    std::vector<std::uint32_t> m_nameOrder; // positions in apps()
    TextColumn m_folded;                    // names, for containment
    TextColumn m_lowered;                   // names, for the prefix test
    // Generic names and keywords, folded, each kept once: applications share most of
    // them ("Text Editor", "internet"), so a keystroke scans a short list.
    TextColumn m_descriptions;
    // For each of them, the applications it describes: m_described from
    // m_describedEnds[d - 1] to m_describedEnds[d].
    std::vector<std::uint32_t> m_describedEnds;
    std::vector<std::uint32_t> m_described;
    TextColumn m_programs;                  // programs' names, folded
    typo::Names m_typoNames;
};
