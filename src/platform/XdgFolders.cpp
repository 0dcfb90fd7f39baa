/*
 * Reads the environment afresh on each call and turns it into folders. Single folders fall back to
 * a path under home() and lists to fixed system folders, whenever the variable holds no absolute
 * path. Nothing here checks that a folder exists.
 */
#include "platform/XdgFolders.h"

#include <algorithm>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace xdg {
namespace {

// An unset variable reads as an empty one, since a std::string must not be built from a null
// pointer.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Under the XDG base directory rules, relative paths in these variables are ignored.
std::string absoluteOr(const std::string& value, const std::string& fallback)
{
    return !value.empty() && value.front() == '/' ? value : fallback;
}

} // namespace

std::string home()
{
    std::string value = environment("HOME");
    if (!value.empty())
        return value;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

std::string dataHome()
{
    return absoluteOr(environment("XDG_DATA_HOME"), home() + "/.local/share");
}

std::string configHome()
{
    return absoluteOr(environment("XDG_CONFIG_HOME"), home() + "/.config");
}

std::string cacheHome()
{
    return absoluteOr(environment("XDG_CACHE_HOME"), home() + "/.cache");
}

// The absolute folders of a colon-separated list, in order.
static std::vector<std::string> folderList(const std::string& value)
{
    std::vector<std::string> dirs;
    std::size_t start = 0;
    while (start <= value.size()) {
        // With "/a:b:/c" the pieces end at 2, 4 and 7; "b" is dropped as relative, and start
        // becomes 8, past the size of 7, which ends the loop.
        const std::size_t end = std::min(value.find(':', start), value.size());
        const std::string dir = value.substr(start, end - start);
        if (!dir.empty() && dir.front() == '/')
            dirs.push_back(dir);
        start = end + 1;
    }
    return dirs;
}

std::vector<std::string> dataDirs()
{
    std::vector<std::string> dirs = folderList(environment("XDG_DATA_DIRS"));
    // Also taken when the variable is set but lists only relative or empty entries.
    if (dirs.empty())
        dirs = {"/usr/local/share", "/usr/share"};
    return dirs;
}

std::vector<std::string> configDirs()
{
    std::vector<std::string> dirs = folderList(environment("XDG_CONFIG_DIRS"));
    if (dirs.empty())
        dirs = {"/etc/xdg"};
    return dirs;
}

std::string runtimeDir()
{
    return environment("XDG_RUNTIME_DIR");
}

} // namespace xdg
