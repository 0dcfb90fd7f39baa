#pragma once

#include <string>
#include <utility>

// What a drag does once the pointer has rested long enough: turn a page of the grid or
// of the open folder, move the dragged item, move it within its folder, or highlight a
// merge target. Two equal actions are the same dwell, whose timer keeps running.
struct DwellAction {
    enum class Kind { turnPage, turnFolderPage, move, moveInFolder, highlightMerge };

    Kind kind = Kind::turnPage;
    long long index = 0; // the page or position, for all kinds but highlightMerge
    std::string itemID;  // highlightMerge: the item to highlight

    static DwellAction turnPage(long long page) { return {Kind::turnPage, page, {}}; }
    static DwellAction turnFolderPage(long long page) { return {Kind::turnFolderPage, page, {}}; }
    static DwellAction move(long long to) { return {Kind::move, to, {}}; }
    static DwellAction moveInFolder(long long to) { return {Kind::moveInFolder, to, {}}; }
    static DwellAction highlightMerge(std::string id) { return {Kind::highlightMerge, 0, std::move(id)}; }

    // "page:1", "fpage:1", "move:3", "folder:2", "merge:<id>", for test messages.
    std::string toString() const;

    friend bool operator==(const DwellAction&, const DwellAction&) = default;
};
