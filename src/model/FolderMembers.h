#pragma once

#include "catalog/UnicodeText.h"

#include <optional>
#include <string>
#include <vector>

// Finding an application among a folder's members. Paths are compared the way the
// layout compares them: canonically equivalent spellings are the same path.
namespace folder_members {

inline std::optional<long long> indexOf(const std::vector<std::string>& apps, const std::string& path)
{
    for (std::size_t i = 0; i < apps.size(); ++i) {
        if (unicode::canonicallyEqual(apps[i], path))
            return static_cast<long long>(i);
    }
    return std::nullopt;
}

} // namespace folder_members
