#include "model/TextColumn.h"


namespace {

// Folded and lowered texts of names never hold a line break: the search field is
// one line, and a query that holds one matches nothing anyway.
constexpr char separator = '\n';

} // namespace

void TextColumn::add(std::string_view text)
{
    m_texts.append(text);
    m_texts += separator;
    endEntry();
}

void TextColumn::add(std::span<const std::string> texts)
{
    for (const std::string& text : texts) {
        m_texts.append(text);
        m_texts += separator;
    }
    endEntry();
}

void TextColumn::endEntry()
{
    m_ends.push_back(static_cast<std::uint32_t>(m_texts.size()));
}

std::string_view TextColumn::first(std::size_t entry) const
{
    const std::size_t begin = entry == 0 ? 0 : m_ends[entry - 1];
    const std::string_view texts(m_texts.data() + begin, m_ends[entry] - begin);
    return texts.substr(0, texts.find(separator));
}

std::vector<std::uint32_t> TextColumn::containing(std::string_view piece) const
{
    std::vector<std::uint32_t> entries;
    if (piece.find(separator) != std::string_view::npos)
        return entries;
    const std::string_view texts(m_texts);
    std::size_t at = 0;
    std::uint32_t entry = 0;
    while (at < texts.size()) {
        const std::size_t offset = texts.find(piece, at);
        if (offset == std::string_view::npos)
            break;
        while (m_ends[entry] <= offset)
            ++entry;
        entries.push_back(entry);
        at = m_ends[entry];
        ++entry;
    }
    return entries;
}
