#pragma once

#include "catalog/AppInfo.h"
#include "catalog/LaunchItem.h"
#include "catalog/LayoutReconciler.h"
#include "model/AppMap.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the launcher arranges: the items in their order, the installed applications,
// and where vanished applications sat. The edits are const functions that return the
// edited items, or nothing when the edit does not apply, so they run without a clock,
// a queue or observers; the model assigns what they return.
struct LauncherLayout {
    Layout items;
    AppMap apps;
    LayoutReconciler::MissingApps missingApps;
    // Moves on whenever `apps` changes, so that caches of it know when to go.
    long long appsGeneration = 0;

    // --- reading ---------------------------------------------------------------------
    // An item's name: the folder's, the application's, or the file name of an
    // application that is not installed.
    std::string name(const LaunchItem& item) const;
    std::optional<std::size_t> folderIndex(const Uuid& id) const;
    std::optional<Folder> folder(const std::optional<Uuid>& id) const;
    std::optional<std::size_t> indexOfItem(std::string_view id) const;
    // The installed applications in path order.
    std::vector<AppInfo> installedByPath() const;

    // --- edits -------------------------------------------------------------------------
    // The item `id` taken out and put in at `to`.
    std::optional<Layout> moved(const std::string& id, long long to) const;

    struct Merge {
        Layout items;
        std::optional<Uuid> madeFolder; // when two applications made a new folder
    };
    // The dragged application `path` (item `dragID`) put into the folder `into`, or
    // together with the application `into` in a new folder named `newFolderName`.
    std::optional<Merge> merged(const std::string& dragID, const std::string& path, const std::string& into,
                                const std::string& newFolderName) const;

    struct PullOut {
        Layout items;
        std::size_t insertedAt = 0;
    };
    // The application `path` taken out of the folder `from` and put right after it; a
    // folder left with one application becomes that application, an empty one goes.
    std::optional<PullOut> pulledOut(const std::string& path, const Uuid& from) const;
    // A folder member moved to position `to` within its folder.
    std::optional<Layout> movedInFolder(const Uuid& folderID, const std::string& path, long long to) const;

    // The items ordered by name; equal names keep their order.
    Layout sortedByName() const;
    // Every installed application on its own, by name: the layout of a first start.
    Layout freshLayout() const;
    std::optional<Layout> renamed(const Uuid& id, const std::string& name) const;
    std::optional<Layout> withoutEmptyFolder(const Uuid& id) const;
    Layout withNewFolder(const std::string& name) const;
    // An imported arrangement brought in line with the installed applications, those it
    // does not know gathered in a folder named `otherAppsName`.
    Layout reconciledImport(const Layout& imported, const std::string& otherAppsName) const;
};
