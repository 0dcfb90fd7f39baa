#include "model/TypoTolerance.h"

#include <unicode/utf8.h>

#include <algorithm>

namespace typo {

namespace {

bool isWordBreak(char32_t c)
{
    if (c < 0x80)
        return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'));
    // No-break, typographic and ideographic spaces, and the general punctuation block.
    return c == 0xA0 || (c >= 0x2000 && c <= 0x206F) || c == 0x3000 || c == 0x3001 || c == 0x3002;
}

bool isSpace(char32_t c)
{
    return c == ' ' || c == '\t' || c == 0xA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x3000;
}

// Whether more than `limit` bits are set; cheaper than counting them all.
bool hasMoreBitsThan(std::uint64_t bits, int limit)
{
    for (int i = 0; i <= limit; ++i) {
        if (bits == 0)
            return false;
        bits &= bits - 1;
    }
    return true;
}

std::uint64_t letterBit(char32_t c)
{
    return std::uint64_t {1} << (c & 63U);
}

} // namespace

std::u32string codePoints(std::string_view utf8)
{
    std::u32string letters;
    letters.reserve(utf8.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(utf8.data());
    const auto length = static_cast<std::int32_t>(utf8.size());
    std::int32_t at = 0;
    while (at < length) {
        UChar32 c = 0;
        U8_NEXT_OR_FFFD(bytes, at, length, c);
        letters.push_back(static_cast<char32_t>(c));
    }
    return letters;
}

std::vector<std::uint32_t> wordStarts(std::u32string_view text)
{
    std::vector<std::uint32_t> starts;
    bool inWord = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool breaks = isWordBreak(text[i]);
        if (!breaks && !inWord)
            starts.push_back(static_cast<std::uint32_t>(i));
        inWord = !breaks;
    }
    // A name that is all punctuation still has a beginning to be measured against.
    if (starts.empty() || starts.front() != 0)
        starts.insert(starts.begin(), 0);
    return starts;
}

std::uint64_t letterMask(std::u32string_view text)
{
    std::uint64_t mask = 0;
    for (const char32_t c : text)
        mask |= letterBit(c);
    return mask;
}

int allowedEdits(std::size_t letters)
{
    return letters < 4 ? 0 : letters < 8 ? 1 : 2;
}

namespace {

// One row of the distance table per letter of the query, one column per letter of
// the text; only the last three rows are kept, in `rows`, and of each only the band
// of cells within `limit` of the diagonal: a cell beyond it is farther than `limit`
// anyway. The answer is the least value of the last row: the distance to the closest
// beginning of the text.
int prefixDistance(std::u32string_view query, std::u32string_view text, int limit, std::vector<int>& rows)
{
    const int beyond = limit + 1;
    const auto band = static_cast<std::size_t>(limit);
    const std::size_t columns = std::min(text.size(), query.size() + band) + 1;
    rows.resize(3 * columns);
    int* before = rows.data();
    int* previous = before + columns;
    int* current = previous + columns;
    for (std::size_t j = 0; j < columns; ++j)
        previous[j] = std::min(static_cast<int>(j), beyond);
    std::size_t low = 1;
    std::size_t high = columns - 1;
    for (std::size_t i = 1; i <= query.size(); ++i) {
        low = i > band ? i - band : 1;
        high = std::min(columns - 1, i + band);
        if (low > high)
            return beyond;
        current[low - 1] = low == 1 ? std::min(static_cast<int>(i), beyond) : beyond;
        int rowLeast = current[low - 1];
        for (std::size_t j = low; j <= high; ++j) {
            int cost = std::min({previous[j] + 1, current[j - 1] + 1,
                                 previous[j - 1] + (query[i - 1] == text[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && query[i - 1] == text[j - 2] && query[i - 2] == text[j - 1])
                cost = std::min(cost, before[j - 2] + 1);
            current[j] = std::min(cost, beyond);
            rowLeast = std::min(rowLeast, current[j]);
        }
        if (high + 1 < columns)
            current[high + 1] = beyond;
        // No row has a smaller least value than the one above it: give up early.
        if (rowLeast > limit)
            return beyond;
        std::swap(before, previous);
        std::swap(previous, current);
    }
    return *std::min_element(previous + (low - 1), previous + high + 1);
}

} // namespace

int prefixDistance(std::u32string_view query, std::u32string_view text, int limit)
{
    std::vector<int> rows;
    return prefixDistance(query, text, limit, rows);
}

Query::Query(std::string_view folded)
    : m_letters(codePoints(folded))
    , m_mask(letterMask(m_letters))
    , m_limit(allowedEdits(static_cast<std::size_t>(
          std::count_if(m_letters.begin(), m_letters.end(), [](char32_t c) { return !isSpace(c); }))))
{
}

bool Query::rulesOut(std::uint64_t mask) const
{
    // Each edit accounts for at most one letter of the query that the text lacks.
    return hasMoreBitsThan(m_mask & ~mask, m_limit);
}

bool Query::matchesFrom(std::u32string_view name, std::uint32_t start) const
{
    const std::u32string_view text = name.substr(start, reach());
    return !rulesOut(letterMask(text)) && prefixDistance(m_letters, text, m_limit, m_rows) <= m_limit;
}

bool Query::matches(std::u32string_view name, std::span<const std::uint32_t> starts, std::uint64_t nameMask) const
{
    if (rulesOut(nameMask))
        return false;
    return std::any_of(starts.begin(), starts.end(), [&](std::uint32_t start) { return matchesFrom(name, start); });
}

void Names::add(std::string_view folded)
{
    const std::u32string letters = codePoints(folded);
    const std::u32string_view view(letters);
    for (const std::uint32_t at : wordStarts(letters))
        m_starts.push_back({at, letterMask(view.substr(at, headLength)), letterMask(view.substr(at))});
    m_startEnds.push_back(static_cast<std::uint32_t>(m_starts.size()));
    m_letters += letters;
    m_letterEnds.push_back(static_cast<std::uint32_t>(m_letters.size()));
}

bool Names::matches(const Query& query, std::size_t entry) const
{
    const std::size_t startBegin = entry == 0 ? 0 : m_startEnds[entry - 1];
    // The first word's rest is the whole name.
    if (query.rulesOut(m_starts[startBegin].restMask))
        return false;
    const std::size_t letterBegin = entry == 0 ? 0 : m_letterEnds[entry - 1];
    const std::u32string_view name(m_letters.data() + letterBegin, m_letterEnds[entry] - letterBegin);
    const bool headCovers = query.reach() <= headLength;
    for (std::size_t i = startBegin; i < m_startEnds[entry]; ++i) {
        const Start& start = m_starts[i];
        if (!query.rulesOut(headCovers ? start.headMask : start.restMask) && query.matchesFrom(name, start.at))
            return true;
    }
    return false;
}

} // namespace typo
