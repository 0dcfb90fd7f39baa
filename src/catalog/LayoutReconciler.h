#pragma once

#include "catalog/AppInfo.h"
#include "catalog/LaunchItem.h"
#include "catalog/MissingApp.h"
#include "catalog/Timestamp.h"

#include <optional>
#include <string>
#include <vector>

// Pure functions that bring a saved layout in line with what is installed.
namespace LayoutReconciler {

// Keeps the saved order and folders, drops applications that are gone, follows
// applications that moved on disk (same file name, new folder) and appends the
// applications the layout does not know yet, sorted by name. With
// `newAppsFolder`, two or more new applications go into one new folder of that
// name instead. Every installed application occurs exactly once in the result,
// under its installed path; folders that lose all members stay, empty.
Layout reconcile(const Layout& saved, const std::vector<AppInfo>& installed,
                 const std::optional<std::string>& newAppsFolder);

struct RestoreResult {
    Layout items;
    MissingApps missing;

    friend bool operator==(const RestoreResult&, const RestoreResult&) = default;
};

// Applications that vanished within the last 30 days return to where they sat;
// `next` is `previous` after reconcile() with a fresh scan. Records vanishing
// now are added to the memory, expired ones are dropped, and folders that were
// only kept for expired records are dissolved (empty: removed; one member:
// replaced by it). A negative record index, which only a hand-edited file can
// hold, counts as 0.
RestoreResult restoreReturning(const Layout& previous, const Layout& next,
                               const MissingApps& missing, Timestamp now);

} // namespace LayoutReconciler
