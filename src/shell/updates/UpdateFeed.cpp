/*
 * Turns the feed's bytes into a version and an address, and orders version numbers. Parsing
 * reports every malformed document with the same error and lets no JSON exception out. The
 * comparison works on lists of numbers from which trailing zeros are gone.
 */
#include "shell/updates/UpdateFeed.h"

#include "localization/L.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <vector>

namespace {

// "1.10.0" becomes {1, 10} and "1.5rc2" becomes {1, 5}. A part without leading digits counts as 0,
// and an empty version gives an empty list.
std::vector<unsigned long long> versionParts(std::string_view version)
{
    std::vector<unsigned long long> parts;
    std::size_t start = 0;
    while (start <= version.size()) {
        const std::size_t dot = version.find('.', start);
        const std::string_view part = version.substr(start, dot == std::string_view::npos ? version.npos : dot - start);
        unsigned long long value = 0;
        for (const char c : part) {
            if (!std::isdigit(static_cast<unsigned char>(c)))
                break;
            value = value * 10 + static_cast<unsigned long long>(c - '0');
        }
        parts.push_back(value);
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    while (!parts.empty() && parts.back() == 0)
        parts.pop_back();
    return parts;
}

} // namespace

Expected<UpdateFeed> UpdateFeed::parse(std::string_view bytes)
{
    const Error notAFeed {L::updateFeedInvalid()};
    try {
        const auto document = nlohmann::json::parse(bytes);
        if (!document.is_object())
            return notAFeed;
        const auto version = document.find("version");
        const auto url = document.find("url");
        if (version == document.end() || !version->is_string() || url == document.end() || !url->is_string())
            return notAFeed;
        UpdateFeed feed {version->get<std::string>(), url->get<std::string>()};
        // "v1.5" is refused here; versionParts() would read its first part as 0 and rank it below
        // 1.0.
        if (feed.version.empty() || !std::isdigit(static_cast<unsigned char>(feed.version.front())))
            return notAFeed;
        return feed;
    } catch (const nlohmann::json::exception&) {
        return notAFeed;
    }
}

int compareVersions(std::string_view a, std::string_view b)
{
    const auto left = versionParts(a);
    const auto right = versionParts(b);
    // The shorter list is padded with zeros: 1.5 against 1.5.1 compares 0 with 1 in the third
    // place and gives -1.
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const auto l = i < left.size() ? left[i] : 0;
        const auto r = i < right.size() ? right[i] : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}
