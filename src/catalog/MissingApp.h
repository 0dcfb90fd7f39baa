#pragma once

#include "catalog/Timestamp.h"
#include "catalog/Uuid.h"

#include <map>
#include <optional>
#include <string>

namespace LayoutReconciler {

// Where an application sat when it vanished from the layout.
struct MissingApp {
    std::optional<Uuid> folderID; // absent for a top-level item
    long long index = 0;          // in the folder's apps, or in the whole layout list
    Timestamp since;              // when it was first found missing

    friend bool operator==(const MissingApp&, const MissingApp&) = default;
};

// The memory of vanished applications, by application path.
using MissingApps = std::map<std::string, MissingApp>;

} // namespace LayoutReconciler
