/*
 * Equality and hash for folders, kept in step: both treat canonically equivalent spellings as one
 * text, and for both the order of the apps matters.
 */
#include "catalog/Folder.h"

#include "catalog/UnicodeText.h"

bool operator==(const Folder& a, const Folder& b)
{
    // Equal sizes are also what keeps b.apps[i] in range below.
    if (a.id != b.id || a.apps.size() != b.apps.size() || !unicode::canonicallyEqual(a.name, b.name))
        return false;
    for (std::size_t i = 0; i < a.apps.size(); ++i) {
        if (!unicode::canonicallyEqual(a.apps[i], b.apps[i]))
            return false;
    }
    return true;
}

std::size_t FolderHash::operator()(const Folder& folder) const
{
    std::size_t hash = UuidHash {}(folder.id);
    hash = hash * 31 + unicode::canonicalHash(folder.name);
    hash = hash * 31 + folder.apps.size();
    for (const auto& path : folder.apps)
        hash = hash * 31 + unicode::canonicalHash(path);
    return hash;
}
