#pragma once

#include "base/Expected.h"

#include <string>
#include <string_view>

// The update feed: a small JSON document naming the newest version and the web page it
// can be had from, {"version": "1.5", "url": "https://…"}. Only read, never run.
struct UpdateFeed {
    std::string version;
    std::string url;

    // The error when the bytes are not such a document.
    static Expected<UpdateFeed> parse(std::string_view bytes);
};

// Compares dotted version numbers part by part as numbers ("1.10" is newer than "1.9");
// missing parts count as 0 and anything after the digits of a part is ignored.
// Negative, zero or positive like strcmp.
int compareVersions(std::string_view a, std::string_view b);
