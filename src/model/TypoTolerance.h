#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Typo-tolerant matching of a search query against names, so that a slip of the
// fingers still finds the application: "mousepda" finds "Mousepad", "termnial"
// finds "Terminal".
//
// A query of 4 to 7 letters may be one edit away, a longer one two; shorter queries
// must match as written. An edit inserts, deletes or replaces one letter, or swaps two
// neighbours (the optimal string alignment distance, where no letter is edited twice).
// The query is measured against the beginning of the name and the beginning of each
// of its words, cut wherever the distance is least: so it may be a whole word
// misspelt ("termnial"), the start of one being typed ("termn"), or several words
// ("mozila firefox").
namespace typo {

// A folded text as code points; a malformed byte counts as U+FFFD.
std::u32string codePoints(std::string_view utf8);

// Where the words of a text begin: at its start and after every space or
// punctuation mark.
std::vector<std::uint32_t> wordStarts(std::u32string_view text);

// A cheap fingerprint of the letters a text holds: one bit per letter, modulo 64.
std::uint64_t letterMask(std::u32string_view text);

// The edits a query of `letters` letters may be away from a name: 0, 1 or 2.
int allowedEdits(std::size_t letters);

// The least distance from `query` to any beginning of `text` (the empty one
// included); `limit` + 1 when all are farther than `limit`.
int prefixDistance(std::u32string_view query, std::u32string_view text, int limit);

// A query prepared once per keystroke and matched against many names.
class Query {
public:
    // `folded` as unicode::folded gives it.
    explicit Query(std::string_view folded);

    // Whether any name can be matched at all: the query is long enough.
    bool isTolerant() const { return m_limit > 0; }

    // Whether `name` (folded code points, with its word starts and letter mask as the
    // functions above give them) is within the allowed edits of the query.
    bool matches(std::u32string_view name, std::span<const std::uint32_t> starts, std::uint64_t nameMask) const;

    // The parts of matches(), for callers that keep letter masks of their own.
    // Whether a text holding only the letters of `mask` is out of reach.
    bool rulesOut(std::uint64_t mask) const;
    // How many letters from a word start are measured against.
    std::size_t reach() const { return m_letters.size() + static_cast<std::size_t>(m_limit); }
    // Whether the text from `start` on is within reach.
    bool matchesFrom(std::u32string_view name, std::uint32_t start) const;

private:
    std::u32string m_letters;
    std::uint64_t m_mask = 0;
    int m_limit = 0;
    mutable std::vector<int> m_rows; // room for the distance table, reused
};

// Names prepared once for Query::matches, kept end to end.
class Names {
public:
    // Adds the next name, folded.
    void add(std::string_view folded);
    bool matches(const Query& query, std::size_t entry) const;

private:
    // Letters from a word start that headMask covers: queries up to 7 letters with
    // their one edit reach no further.
    static constexpr std::size_t headLength = 8;
    struct Start {
        std::uint32_t at;       // from the name's beginning
        std::uint64_t headMask; // of the first headLength letters from there
        std::uint64_t restMask; // of every letter from there
    };
    std::u32string m_letters;
    std::vector<std::uint32_t> m_letterEnds;
    std::vector<Start> m_starts;
    std::vector<std::uint32_t> m_startEnds;
};

} // namespace typo
