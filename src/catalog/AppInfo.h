#pragma once

#include "catalog/Timestamp.h"

#include <cstddef>
#include <optional>
#include <string>

// One installed application as a scan found it.
struct AppInfo {
    std::string path; // as listed, links in it not resolved; the application's identity
    std::string name; // display name
    std::optional<Timestamp> modified; // absent when the date could not be read

    // Paths and names compare canonically (NFC).
    friend bool operator==(const AppInfo& a, const AppInfo& b);
    std::string toString() const;
};

struct AppInfoHash {
    std::size_t operator()(const AppInfo& app) const;
};
