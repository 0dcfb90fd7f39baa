/*
 * Turns short strings into the catalog objects that tests work on. Both app lists and layouts are
 * cut up by splitTopLevel and get their paths from pathOf, so the same name in either one refers
 * to the same application. Brackets are expected to be balanced.
 */
#include "support/LayoutText.h"

namespace layout_text {
namespace {

std::string_view trim(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// Commas split only at depth 0, so "alpha,[Tools: Gimp,Vim]" gives two parts. The views point into
// the caller's text and must not outlive it.
std::vector<std::string_view> splitTopLevel(std::string_view text)
{
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '[')
            ++depth;
        else if (text[i] == ']')
            --depth;
        else if (text[i] == ',' && depth == 0) {
            parts.push_back(trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    // Blank text gives no parts, but a trailing comma gives a last empty one: "a," yields "a" and
    // "".
    if (!trim(text.substr(start)).empty() || !parts.empty())
        parts.push_back(trim(text.substr(start)));
    return parts;
}

} // namespace

std::string pathOf(std::string_view name)
{
    return "/apps/" + std::string(name) + ".desktop";
}

AppInfo app(std::string_view name)
{
    return {pathOf(name), std::string(name), std::nullopt};
}

std::vector<AppInfo> apps(std::string_view commaSeparatedNames)
{
    std::vector<AppInfo> result;
    for (const auto name : splitTopLevel(commaSeparatedNames))
        result.push_back(app(name));
    return result;
}

Layout parse(std::string_view text)
{
    Layout items;
    for (const auto part : splitTopLevel(text)) {
        if (part.empty())
            continue;
        if (part.front() != '[') {
            items.push_back(LaunchItem::app(pathOf(part)));
            continue;
        }
        // For "[Tools: Gimp,Vim]" the body is "Tools: Gimp,Vim" with the colon at 5, which leaves
        // "Tools" as the name.
        const std::string_view body = part.substr(1, part.size() - 2);
        const auto colon = body.find(':');
        Folder folder {Uuid::random(), std::string(trim(body.substr(0, colon))), {}};
        for (const auto member : splitTopLevel(body.substr(colon + 1))) {
            if (!member.empty())
                folder.apps.push_back(pathOf(member));
        }
        items.push_back(LaunchItem::folder(std::move(folder)));
    }
    return items;
}

// Of several folders with the same name, the first is returned.
const Folder* folderNamed(const Layout& items, std::string_view name)
{
    for (const auto& item : items) {
        if (const auto* folder = item.folderValue(); folder != nullptr && folder->name == name)
            return folder;
    }
    return nullptr;
}

} // namespace layout_text
