#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The texts of many entries end to end in one buffer, so that finding the entries
// that contain a piece of text is one pass over memory read in order rather than a
// search per entry. An entry may hold several texts (a generic name and keywords);
// a piece never matches across two of them.
class TextColumn {
public:
    // Adds the next entry with its one text, or its several.
    void add(std::string_view text);
    void add(std::span<const std::string> texts);

    std::size_t size() const { return m_ends.size(); }
    // An entry's first text.
    std::string_view first(std::size_t entry) const;

    // Every entry, in order, of which a text contains `piece`; each once.
    std::vector<std::uint32_t> containing(std::string_view piece) const;

private:
    void endEntry();

    std::string m_texts;               // every text followed by a separator
    std::vector<std::uint32_t> m_ends; // where each entry's texts end, separator included
};
