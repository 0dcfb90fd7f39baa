/*
 * Prepares the applications for searching and answers queries from what it prepared. The
 * constructor sorts them by name and fills the name and program columns in that order, so an entry
 * number there is a rank, which m_nameOrder turns back into a position in apps(). matches() marks
 * each rank with the first kind of match that finds it, then groups the ranks by kind; search()
 * keeps only the positions.
 */
#include "model/SearchIndex.h"

#include "catalog/NameCollation.h"
#include "catalog/UnicodeText.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <unordered_map>

namespace {

bool isTrimmable(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Unicode white space and line breaks beyond ASCII that a text field may hold.
std::size_t unicodeSpaceLength(std::string_view text, std::size_t at)
{
    static constexpr std::string_view spaces[] = {
        "\xC2\xA0", "\xC2\x85", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",
        "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A",
        "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80"};
    for (const auto space : spaces) {
        // substr() shortens its count at the end of the text, so a remainder too short for a space
        // compares unequal. `at` must not exceed the text's size, or substr() throws.
        if (text.substr(at, space.size()) == space)
            return space.size();
    }
    return 0;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty()) {
        if (isTrimmable(static_cast<unsigned char>(text.front()))) {
            text.remove_prefix(1);
        } else if (const auto n = unicodeSpaceLength(text, 0)) {
            text.remove_prefix(n);
        } else {
            break;
        }
    }
    while (!text.empty()) {
        if (isTrimmable(static_cast<unsigned char>(text.back()))) {
            text.remove_suffix(1);
            continue;
        }
        bool removed = false;
        // The spaces listed are two or three bytes long, so both lengths are tried from the end.
        // The result must equal n: a two-byte space followed by one letter is found at n = 3 with
        // length 2, and must stay.
        for (std::size_t n = 2; n <= 3 && n <= text.size(); ++n) {
            if (unicodeSpaceLength(text, text.size() - n) == n) {
                text.remove_suffix(n);
                removed = true;
                break;
            }
        }
        if (!removed)
            break;
    }
    return text;
}

} // namespace

std::string normalizedQuery(std::string_view searchText)
{
    return unicode::lowered(trimmed(searchText));
}

SearchIndex::SearchIndex(std::vector<AppInfo> apps)
    : m_apps(std::move(apps))
{
    m_items.reserve(m_apps.size());
    std::vector<std::string> sortKeys;
    sortKeys.reserve(m_apps.size());
    for (const auto& app : m_apps) {
        // Items are added in the order of m_apps, so one position serves both lists.
        m_items.push_back(LaunchItem::app(app.path));
        sortKeys.push_back(name_collation::sortKey(app.name));
    }
    m_nameOrder.resize(m_apps.size());
    std::iota(m_nameOrder.begin(), m_nameOrder.end(), std::uint32_t {0});
    // Being stable, the sort leaves applications with equal keys in the order they were given.
    std::stable_sort(m_nameOrder.begin(), m_nameOrder.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return sortKeys[a] < sortKeys[b]; });

    // Rehashing an unordered_map does not move its elements, so the key pointers in firstSeen stay
    // valid while more words are added.
    std::unordered_map<std::string, std::vector<std::uint32_t>> describing;
    std::vector<const std::string*> firstSeen; // keeps the build's result independent of hashing
    const auto describe = [&](const std::string& text, std::uint32_t rank) {
        if (text.empty())
            return;
        const auto [words, added] = describing.try_emplace(unicode::folded(text));
        if (added)
            firstSeen.push_back(&words->first);
        // An application that says the same word twice is still found once.
        if (words->second.empty() || words->second.back() != rank)
            words->second.push_back(rank);
    };
    // Ranks rise here, which is why describe() can spot a repeated word by looking at the last
    // rank alone. Each name and program column must get exactly one entry per pass, even for an
    // empty text, or later entries would no longer line up with their ranks.
    for (std::uint32_t rank = 0; rank < m_nameOrder.size(); ++rank) {
        const AppInfo& app = m_apps[m_nameOrder[rank]];
        const std::string folded = unicode::folded(app.name);
        m_folded.add(folded);
        m_lowered.add(unicode::lowered(app.name));
        m_typoNames.add(folded);
        describe(app.genericName, rank);
        for (const auto& keyword : app.keywords)
            describe(keyword, rank);
        m_programs.add(unicode::folded(app.program));
    }
    // Flattens the lists into one array with end offsets: words with ranks {0, 4} and {2} give
    // m_described 0, 4, 2 and m_describedEnds 2, 3.
    for (const std::string* text : firstSeen) {
        const std::vector<std::uint32_t>& ranks = describing.at(*text);
        m_descriptions.add(*text);
        m_described.insert(m_described.end(), ranks.begin(), ranks.end());
        m_describedEnds.push_back(static_cast<std::uint32_t>(m_described.size()));
    }
}

std::vector<SearchResult> SearchIndex::matches(const std::string& query) const
{
    // An empty piece would be found in every entry, so without this return each application would
    // match.
    if (query.empty())
        return {};
    const std::string needle = unicode::folded(query);
    constexpr std::uint8_t unmatched = 0xFF;
    std::vector<std::uint8_t> found(m_nameOrder.size(), unmatched);
    // The first mark stays, so the order of the passes below is the order of preference: an
    // application found by name is not moved to the description group by a keyword.
    const auto mark = [&](std::uint32_t rank, SearchMatch match) {
        if (found[rank] == unmatched)
            found[rank] = static_cast<std::uint8_t>(match);
    };
    // The prefix test compares lowered texts, so it takes `query` as given and not the folded
    // needle.
    for (const auto rank : m_folded.containing(needle))
        mark(rank, m_lowered.first(rank).starts_with(query) ? SearchMatch::namePrefix : SearchMatch::name);
    for (const auto description : m_descriptions.containing(needle)) {
        const std::uint32_t begin = description == 0 ? 0 : m_describedEnds[description - 1];
        for (std::uint32_t i = begin; i < m_describedEnds[description]; ++i)
            mark(m_described[i], SearchMatch::description);
    }
    for (const auto rank : m_programs.containing(needle))
        mark(rank, SearchMatch::program);
    // Runs last, and compares only the ranks that the cheaper passes left unmatched.
    if (const typo::Query typoQuery(needle); typoQuery.isTolerant()) {
        for (std::uint32_t rank = 0; rank < found.size(); ++rank) {
            if (found[rank] == unmatched && m_typoNames.matches(typoQuery, rank))
                found[rank] = static_cast<std::uint8_t>(SearchMatch::typo);
        }
    }

    // Grouped by match, each group in name order: a counting sort over the ranks.
    constexpr std::size_t groups = static_cast<std::size_t>(SearchMatch::typo) + 1;
    // Counts go one slot above their group, so the running sum turns next[g] into the start of
    // group g and next[groups] into the total. With found = 1, 0, unmatched, 1 the sums are 0, 1,
    // 3, 3, 3, 3: rank 1 goes to slot 0, ranks 0 and 3 to slots 1 and 2.
    std::array<std::size_t, groups + 1> next {};
    for (const auto match : found) {
        if (match != unmatched)
            ++next[match + 1];
    }
    std::partial_sum(next.begin(), next.end(), next.begin());
    std::vector<SearchResult> results(next[groups]);
    // Walking the ranks upwards keeps each group in name order, as every placement moves its
    // group's next slot on by one.
    for (std::uint32_t rank = 0; rank < found.size(); ++rank) {
        if (found[rank] != unmatched)
            results[next[found[rank]]++] = {m_nameOrder[rank], static_cast<SearchMatch>(found[rank])};
    }
    return results;
}

std::vector<std::uint32_t> SearchIndex::search(const std::string& query) const
{
    const std::vector<SearchResult> found = matches(query);
    std::vector<std::uint32_t> positions;
    positions.reserve(found.size());
    for (const auto& result : found)
        positions.push_back(result.position);
    return positions;
}
