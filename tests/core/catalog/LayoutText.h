#pragma once

// Layouts written the way describe() prints them, for readable reconcile tests:
// "alpha,Beta,[Tools: Gimp,Vim],Zed". A bare name stands for the application
// /apps/<name>.desktop; a token with a '/' is a path as it stands. Folder UUIDs
// are derived from the folder's name, so a test can refer to a folder by name.

#include "catalog/AppInfo.h"
#include "catalog/LaunchItem.h"
#include "catalog/Uuid.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace layout_text {

inline Uuid folderId(std::string_view name)
{
    std::uint64_t hash = 1469598103934665603ull;
    Uuid uuid;
    for (std::size_t i = 0; i < uuid.bytes.size(); ++i) {
        for (const char c : name)
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        hash = (hash ^ i) * 1099511628211ull;
        uuid.bytes[i] = static_cast<std::uint8_t>(hash >> 56);
    }
    return uuid;
}

inline std::string appPath(std::string_view token)
{
    if (token.find('/') != std::string_view::npos)
        return std::string(token);
    return "/apps/" + std::string(token) + ".desktop";
}

// Splits on commas outside brackets; drops the single space after a colon or comma.
inline std::vector<std::string> tokens(std::string_view text)
{
    std::vector<std::string> parts;
    std::string current;
    int depth = 0;
    for (const char c : text) {
        if (c == ',' && depth == 0) {
            parts.push_back(current);
            current.clear();
            continue;
        }
        depth += c == '[' ? 1 : c == ']' ? -1 : 0;
        current += c;
    }
    if (!current.empty() || !parts.empty())
        parts.push_back(current);
    for (auto& part : parts) {
        if (!part.empty() && part.front() == ' ')
            part.erase(0, 1);
    }
    return parts;
}

inline Layout layoutOf(std::string_view description)
{
    Layout items;
    for (const auto& token : tokens(description)) {
        if (token.empty() || token.front() != '[') {
            items.push_back(LaunchItem::app(appPath(token)));
            continue;
        }
        const std::string_view body = std::string_view(token).substr(1, token.size() - 2);
        const auto colon = body.find(':');
        const std::string name(body.substr(0, colon));
        Folder folder {folderId(name), name, {}};
        for (const auto& member : tokens(body.substr(colon + 1)))
            folder.apps.push_back(appPath(member));
        items.push_back(LaunchItem::folder(std::move(folder)));
    }
    return items;
}

// "Zed,/home/u/apps/Gimp.desktop,/opt/a/Tool.desktop=Alpha": the display name
// follows '=', else it is the file name without its extension.
inline std::vector<AppInfo> installedOf(std::string_view list)
{
    std::vector<AppInfo> apps;
    for (const auto& token : tokens(list)) {
        const auto equals = token.find('=');
        const std::string path = appPath(token.substr(0, equals));
        std::string name;
        if (equals != std::string::npos) {
            name = token.substr(equals + 1);
        } else {
            name = path.substr(path.rfind('/') + 1);
            name.resize(name.rfind('.'));
        }
        apps.push_back({path, name, std::nullopt});
    }
    return apps;
}

// Every application path in layout order, comma-separated; for tests where the
// directory matters.
inline std::string pathsOf(const Layout& items)
{
    std::string text;
    for (const auto& path : allPaths(items))
        text += (text.empty() ? "" : ",") + path;
    return text;
}

} // namespace layout_text
