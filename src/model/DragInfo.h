#pragma once

#include "catalog/LaunchItem.h"
#include "catalog/Uuid.h"
#include "model/Geometry.h"

#include <optional>
#include <string>

// The drag in progress.
struct DragInfo {
    std::string id;                 // id of the dragged item; "a:" + path when taken from a folder
    LaunchItem item;                // always an app when taken from a folder
    std::optional<Uuid> fromFolder; // cleared when the app is pulled out of its folder
    Size grabOffset;                // pointer minus the icon centre when the drag began
    bool dropping = false;          // the drop animation is running

    friend bool operator==(const DragInfo&, const DragInfo&) = default;
};
