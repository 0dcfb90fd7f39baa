#pragma once

#include "model/Geometry.h"

#include <string>

// One tile as a screen reader sees it: what it is called, what it is and where it stands,
// where it lies on screen (for magnifiers) and whether the keyboard's ring is on it.
struct AccessibleTile {
    std::string key; // as LauncherModel::pressedID() keys it
    std::string name;
    std::string description; // its kind, then its position: "App, 3 of 35, page 2 of 4"
    Rect rect;               // window coordinates, with the page at rest
    bool focused = false;

    friend bool operator==(const AccessibleTile&, const AccessibleTile&) = default;
};
