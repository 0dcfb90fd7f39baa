#pragma once

#include "catalog/Folder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// One tile of the layout: an application known by its path, or a folder.
struct LaunchItem {
    std::variant<std::string, Folder> value;

    static LaunchItem app(std::string path) { return LaunchItem {std::move(path)}; }
    static LaunchItem folder(Folder folder) { return LaunchItem {std::move(folder)}; }

    bool isApp() const { return value.index() == 0; }
    bool isFolder() const { return value.index() == 1; }
    // Null when the item is of the other case.
    const std::string* appPath() const { return std::get_if<std::string>(&value); }
    const Folder* folderValue() const { return std::get_if<Folder>(&value); }
    Folder* folderValue() { return std::get_if<Folder>(&value); }

    // "a:" + path, or "f:" + the folder's upper-case UUID.
    std::string id() const;
    // Same as id() == text, without building the id: lookups by id run on every
    // pointer move of a drag.
    bool hasId(std::string_view text) const;
    // A 64-bit hash of id() made without building it: the views keep the hashes of
    // thousands of displayed items per keystroke. Always equals idHash(id()).
    std::uint64_t idHash() const;

    friend bool operator==(const LaunchItem& a, const LaunchItem& b);
};

// The hash that LaunchItem::idHash() gives for the item with this id.
std::uint64_t idHash(std::string_view id);

struct LaunchItemHash {
    std::size_t operator()(const LaunchItem& item) const;
};

using Layout = std::vector<LaunchItem>;

// Equal byte for byte, not only canonically: tells a layout whose paths changed
// their Unicode normal form (the file system knows only one spelling) from the
// same layout.
bool sameSpelling(const Layout& a, const Layout& b);

// Every application path of the layout, top level and folder members, in order.
std::vector<std::string> allPaths(const Layout& items);

// A compact, readable form for tests and diagnostics: apps by file name without
// extension, folders as [Name: a,b]. "alpha,Beta,[Tools: Gimp,Vim],Zed"
std::string describe(const Layout& items);
