#pragma once

#include "catalog/Uuid.h"
#include "model/ModelChanges.h"

#include <optional>
#include <string>

class LauncherModel;

// What the launcher says aloud when what is on screen changes without the focus moving: a
// page turn ("Page 2 of 4"), a search with its result count ("5 results") and a folder
// opening ("Games folder, 6 apps"). It remembers what it last saw, so that a change is
// said once however many updates carry it, and a property merely assigned again is not.
class Announcements {
public:
    // Starts from the model as it is, which is not announced.
    explicit Announcements(const LauncherModel& model);

    // After each update of the model: the sentence to speak, if any.
    std::optional<std::string> after(const ModelChanges& changes);

private:
    struct Seen {
        long long page = 0;
        std::string searchText;
        std::optional<Uuid> openFolder;
        long long folderPage = 0;
    };
    Seen look() const;

    const LauncherModel& m_model;
    Seen m_seen;
};
