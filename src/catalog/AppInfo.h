#pragma once

#include "catalog/Timestamp.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// One installed application as a scan found it.
struct AppInfo {
    std::string path; // as listed, links in it not resolved; the application's identity
    std::string name; // display name
    std::optional<Timestamp> modified; // absent when the date could not be read
    // What else a search finds the application by, in the language of the scan; each
    // empty when the entry does not say.
    std::string genericName; // what kind of program it is: "Web Browser"
    std::vector<std::string> keywords;
    std::string program; // the file name of the program it runs: "gnome-calculator"

    // Paths and names compare canonically (NFC); the search words byte for byte.
    friend bool operator==(const AppInfo& a, const AppInfo& b);
    std::string toString() const;
};

struct AppInfoHash {
    std::size_t operator()(const AppInfo& app) const;
};
