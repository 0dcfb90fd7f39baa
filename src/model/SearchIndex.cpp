#include "model/SearchIndex.h"

#include "catalog/NameCollation.h"
#include "catalog/UnicodeText.h"

#include <algorithm>
#include <numeric>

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
    m_entries.reserve(m_apps.size());
    for (const auto& app : m_apps) {
        m_items.push_back(LaunchItem::app(app.path));
        m_entries.push_back({unicode::folded(app.name), unicode::lowered(app.name), name_collation::sortKey(app.name)});
    }
    m_nameOrder.resize(m_entries.size());
    std::iota(m_nameOrder.begin(), m_nameOrder.end(), std::uint32_t {0});
    std::stable_sort(m_nameOrder.begin(), m_nameOrder.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return m_entries[a].sortKey < m_entries[b].sortKey; });
}

std::vector<std::uint32_t> SearchIndex::search(const std::string& query) const
{
    if (query.empty())
        return {};
    const std::string needle = unicode::folded(query);
    // Prefix matches go to the front in one pass; the others wait in a second list
    // and follow them, so both keep the name order.
    std::vector<std::uint32_t> results;
    std::vector<std::uint32_t> containing;
    for (const auto i : m_nameOrder) {
        const Entry& entry = m_entries[i];
        if (entry.folded.find(needle) == std::string::npos)
            continue;
        (entry.lowered.starts_with(query) ? results : containing).push_back(i);
    }
    results.insert(results.end(), containing.begin(), containing.end());
    return results;
}
