/*
 * Gives layout items their ids, hashes, comparisons and text forms, each by the same split:
 * appPath() is non-null for an application, and otherwise folderValue() is. Application paths are
 * compared in two ways: operator== and LaunchItemHash take canonically equal spellings as one,
 * while id(), idHash() and sameSpelling() go by the exact bytes.
 */
#include "catalog/LaunchItem.h"

#include "catalog/UnicodeText.h"

#include <algorithm>

namespace {

std::string shortName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A dot at the very start is no extension: ".profile" stays whole, while "/x/org.demo.desktop"
    // gives "org.demo".
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

} // namespace

std::string LaunchItem::id() const
{
    if (const auto* path = appPath())
        return "a:" + *path;
    return "f:" + folderValue()->id.toString();
}

bool LaunchItem::hasId(std::string_view text) const
{
    if (const auto* path = appPath())
        return text.size() == path->size() + 2 && text.starts_with("a:") && text.substr(2) == *path;
    // 38 is the two characters of "f:" and the 36 of a UUID; a text of another length is refused
    // before the UUID is turned into text.
    return text.size() == 38 && text.starts_with("f:") && text.substr(2) == folderValue()->id.toString();
}

namespace {

// FNV-1a, which can go on from where an earlier part of the text left it.
constexpr std::uint64_t fnvBasis = 14695981039346656037ULL;

std::uint64_t fnv1a(std::string_view text, std::uint64_t hash = fnvBasis)
{
    for (const char c : text) {
        // Without the cast, a byte above 127 would be sign-extended where char is signed, and
        // would flip the upper bits of the hash as well.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

} // namespace

std::uint64_t LaunchItem::idHash() const
{
    // Going on from the hash of "a:" feeds in the same bytes in the same order as hashing the
    // joined id, so both give one number.
    if (const auto* path = appPath())
        return fnv1a(*path, fnv1a("a:"));
    return fnv1a(id());
}

std::uint64_t idHash(std::string_view id)
{
    return fnv1a(id);
}

bool operator==(const LaunchItem& a, const LaunchItem& b)
{
    // Once the cases are known to match, the pointers taken from `b` below cannot be null.
    if (a.value.index() != b.value.index())
        return false;
    if (const auto* path = a.appPath())
        return unicode::canonicallyEqual(*path, *b.appPath());
    return *a.folderValue() == *b.folderValue();
}

bool sameSpelling(const Layout& a, const Layout& b)
{
    // Given both ends, std::equal also returns false for layouts of different length.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const LaunchItem& x, const LaunchItem& y) {
        if (x.value.index() != y.value.index())
            return false;
        if (const auto* path = x.appPath())
            return *path == *y.appPath();
        const Folder& f = *x.folderValue();
        const Folder& g = *y.folderValue();
        return f.id == g.id && f.name == g.name && f.apps == g.apps;
    });
}

// Items that are equal must hash alike, hence the canonical hash for paths. The added 1 parts the
// two cases: an inner hash of 5 gives 155 for an application and 156 for a folder.
std::size_t LaunchItemHash::operator()(const LaunchItem& item) const
{
    if (const auto* path = item.appPath())
        return unicode::canonicalHash(*path) * 31;
    return FolderHash {}(*item.folderValue()) * 31 + 1;
}

std::vector<std::string> allPaths(const Layout& items)
{
    std::vector<std::string> paths;
    paths.reserve(items.size());
    for (const auto& item : items) {
        if (const auto* path = item.appPath()) {
            paths.push_back(*path);
            continue;
        }
        for (const auto& member : item.folderValue()->apps)
            paths.push_back(member);
    }
    return paths;
}

std::string describe(const Layout& items)
{
    std::string text;
    for (const auto& item : items) {
        if (!text.empty())
            text += ',';
        if (const auto* path = item.appPath()) {
            text += shortName(*path);
            continue;
        }
        const Folder& folder = *item.folderValue();
        text += '[' + folder.name + ':';
        // The first member follows a space and the others a comma; a folder without members gives
        // "[Tools:]".
        for (std::size_t i = 0; i < folder.apps.size(); ++i)
            text += (i == 0 ? " " : ",") + shortName(folder.apps[i]);
        text += ']';
    }
    return text;
}
