#pragma once

#include "base/Expected.h"
#include "catalog/BackupRotation.h"
#include "catalog/LaunchItem.h"
#include "catalog/MissingApp.h"
#include "catalog/Timestamp.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Copies of the layout and the memory of vanished applications kept in a folder of their
// own, so that an arrangement replaced by a sort, a reset, an import or a day of changes
// can be had back.
//
// Each backup is a folder named after the moment it was made, in UTC
// ("2026-12-17T06-30-00Z", "…Z-2" for a second one within the same second), holding
// "layout.json" and, when the memory is not empty, "missing-apps.json" in the support
// folder's own formats, so that either can also be copied back by hand. A backup is built
// under a hidden temporary name and renamed into place once both files are on disk: a
// crash leaves either a whole backup or none.
class LayoutBackups {
public:
    struct Options {
        std::string folder;
        // The time a backup is made at; the system clock by default.
        std::function<Timestamp()> now;
        // The calendar day of a time, for keeping one a day; the local one by default.
        backup_rotation::DayOf dayOf;
    };

    // What a backup holds, read back.
    struct Content {
        Layout items;
        LayoutReconciler::MissingApps missingApps;
    };

    // One backup as a list shows it. A damaged one (its layout missing or not readable)
    // cannot be restored; its counts are 0.
    struct Summary {
        std::string name;
        Timestamp madeAt;
        bool damaged = false;
        long long appCount = 0;
        long long folderCount = 0;

        friend bool operator==(const Summary&, const Summary&) = default;
    };

    // A backup is made at most this often when nothing but ordinary changes ask for one.
    static constexpr std::chrono::hours dailyInterval {24};

    explicit LayoutBackups(Options options);

    const std::string& folder() const { return m_options.folder; }

    // Makes a backup of `items` and `missingApps`, then deletes the ones no longer kept
    // (see backup_rotation). The new backup's name, or why it could not be made. When the
    // newest backup holds the same already (a second sort in a row), that one's name.
    Expected<std::string> make(const Layout& items, const LayoutReconciler::MissingApps& missingApps);
    // make(), unless a backup was made within the last dailyInterval; nothing when none
    // was due or it failed.
    std::optional<std::string> makeIfDue(const Layout& items, const LayoutReconciler::MissingApps& missingApps);

    // Every backup in the folder, newest first. Anything else there is left out.
    std::vector<Summary> list() const;
    // Whether a backup, damaged or not, is called `name`.
    bool contains(const std::string& name) const;
    // The backup named `name`: only names that list() can show are looked up, so a name
    // never reaches outside the folder. Nothing when there is no such backup or it is damaged.
    std::optional<Content> load(const std::string& name) const;

    // The moment the name says the backup was made, or nothing when it is not a backup's name.
    static std::optional<Timestamp> timeOfName(const std::string& name);

private:
    std::vector<std::string> names() const;
    // The newest backup's name, by the time it names.
    std::optional<std::string> newest() const;
    bool holds(const std::string& name, const std::string& layoutBytes, const std::string& memoryBytes) const;
    void rotate();
    // Removes the half-built backups of a process that was killed while making one.
    void removeAbandonedTemporaries() const;

    Options m_options;
};
