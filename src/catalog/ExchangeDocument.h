#pragma once

#include "catalog/LaunchItem.h"
#include "catalog/Timestamp.h"

#include <string>
#include <string_view>

// The layout exchange document: an arrangement with its grid size, as one machine
// exports it and another imports it. Paths inside the home folder travel as "~/…".
struct ExchangeDocument {
    // What the "format" member says of documents of this program.
    static constexpr std::string_view formatTag = "tilewarden-layout";
    // Documents written before the program was renamed.
    static constexpr std::string_view earlierFormatTag = "vantorelle-layout";
    static constexpr long long currentVersion = 1;

    std::string format;
    long long version = 0;
    Timestamp exportedAt;
    long long columns = 0;
    long long rows = 0;
    Layout items;

    // Written by this program or by it under its earlier name.
    bool hasKnownFormat() const { return format == formatTag || format == earlierFormatTag; }
};
