#pragma once

#include "catalog/Uuid.h"

#include <cstddef>
#include <string>
#include <vector>

// A folder tile: a named, ordered list of application paths.
struct Folder {
    Uuid id;
    std::string name;
    std::vector<std::string> apps;

    // Names and member paths compare canonically (NFC).
    friend bool operator==(const Folder& a, const Folder& b);
};

struct FolderHash {
    std::size_t operator()(const Folder& folder) const;
};
