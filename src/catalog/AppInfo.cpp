/*
 * Gives application records equality, a readable text and a hash built only from fields that
 * equality compares too.
 */
#include "catalog/AppInfo.h"

#include "catalog/UnicodeText.h"

#include <functional>

bool operator==(const AppInfo& a, const AppInfo& b)
{
    return a.modified == b.modified && unicode::canonicallyEqual(a.path, b.path)
        && unicode::canonicallyEqual(a.name, b.name) && a.genericName == b.genericName && a.keywords == b.keywords
        && a.program == b.program;
}

std::string AppInfo::toString() const
{
    return name + " (" + path + ")";
}

std::size_t AppInfoHash::operator()(const AppInfo& app) const
{
    // Leaves out genericName, keywords and program: records differing only there share a hash, and
    // operator== tells them apart.
    std::size_t hash = unicode::canonicalHash(app.path);
    hash = hash * 31 + unicode::canonicalHash(app.name);
    hash = hash * 31 + (app.modified ? 1 : 0);
    if (app.modified)
        hash = hash * 31 + std::hash<Timestamp::rep> {}(app.modified->time_since_epoch().count());
    return hash;
}
