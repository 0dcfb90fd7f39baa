/*
 * Answers questions about the current arrangement without changing it. Lookups scan the items in
 * order and return the first match, so an index holds only until the items are next edited.
 */
#include "model/LauncherLayout.h"

#include <algorithm>

std::string LauncherLayout::name(const LaunchItem& item) const
{
    if (const auto* folder = item.folderValue())
        return folder->name;
    // An item that is not a folder is an application, so its path can be dereferenced.
    const std::string& path = *item.appPath();
    if (const auto it = apps.find(path); it != apps.end())
        return it->second.name;
    const auto slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = base.find_last_of('.');
    // "/Applications/Maps.app" becomes "Maps"; a name whose only dot comes first, such as ".tool",
    // stays whole instead of becoming empty.
    if (dot != std::string::npos && dot > 0)
        base.resize(dot);
    return base;
}

std::optional<std::size_t> LauncherLayout::folderIndex(const Uuid& id) const
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (const auto* folder = items[i].folderValue(); folder != nullptr && folder->id == id)
            return i;
    }
    return std::nullopt;
}

std::optional<Folder> LauncherLayout::folder(const std::optional<Uuid>& id) const
{
    if (!id)
        return std::nullopt;
    const auto index = folderIndex(*id);
    if (!index)
        return std::nullopt;
    return *items[*index].folderValue();
}

std::optional<std::size_t> LauncherLayout::indexOfItem(std::string_view id) const
{
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].hasId(id))
            return i;
    }
    return std::nullopt;
}

std::vector<AppInfo> LauncherLayout::installedByPath() const
{
    std::vector<AppInfo> installed;
    installed.reserve(apps.size());
    for (const auto& [path, app] : apps)
        installed.push_back(app);
    // Sorted so that the result does not depend on the map's iteration order.
    std::sort(installed.begin(), installed.end(), [](const AppInfo& a, const AppInfo& b) { return a.path < b.path; });
    return installed;
}
