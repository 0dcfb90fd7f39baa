#pragma once

#include <string>

// What lies under a point of the launcher.
struct Hit {
    enum class Kind { gridItem, folderItem, folderPanel, outsideFolder, empty };

    Kind kind = Kind::empty;
    std::string text; // gridItem: the item id; folderItem: the application path

    static Hit gridItem(std::string id) { return {Kind::gridItem, std::move(id)}; }
    static Hit folderItem(std::string path) { return {Kind::folderItem, std::move(path)}; }
    static Hit folderPanel() { return {Kind::folderPanel, {}}; }
    static Hit outsideFolder() { return {Kind::outsideFolder, {}}; }
    static Hit empty() { return {Kind::empty, {}}; }

    friend bool operator==(const Hit&, const Hit&) = default;
    std::string toString() const;
};
