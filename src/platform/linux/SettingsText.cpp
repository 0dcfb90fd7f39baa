/*
 * Reads settings files and picks values out of their text: iniValue() walks the lines and uses
 * trimmed() and kconfigUnescaped() to clean what it finds.
 */
#include "platform/linux/SettingsText.h"

#include <fstream>
#include <sstream>

namespace settings_text {

std::optional<std::string> read(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream content;
    // An empty file gives an empty string, as distinct from nothing for one that cannot be opened.
    content << file.rdbuf();
    return content.str();
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string kconfigUnescaped(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        // "a\sb" becomes "a b"; an unknown escape loses its backslash, so "\\" gives one.
        switch (value[++i]) {
        case 's': out += ' '; break;
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        default: out += value[i]; break;
        }
    }
    return out;
}

std::optional<std::string> iniValue(std::string_view text, std::string_view group, std::string_view key)
{
    // Overwritten by each match, so the last of several entries wins.
    std::optional<std::string> found;
    bool inGroup = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // A last line without a newline empties the text, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // The length check makes the match exact: the group "General" does not match
            // "[General][Sub]".
            inGroup = line.size() == group.size() + 2 && line.back() == ']' && line.substr(1, group.size()) == group;
            continue;
        }
        const auto equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos)
            continue;
        std::string_view name = line.substr(0, equals);
        if (const auto flags = name.find("[$"); flags != std::string_view::npos)
            name = name.substr(0, flags);
        if (trimmed(name) != key)
            continue;
        std::string_view value = trimmed(line.substr(equals + 1));
        // The quotes go before unescaping; a lone quote character is not a pair and stays.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        found = kconfigUnescaped(value);
    }
    return found;
}

} // namespace settings_text
