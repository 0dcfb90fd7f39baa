#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The environment variables that name the user's preferred languages. An unset variable
// and an empty one mean the same: not set.
struct LocaleEnvironment {
    std::string language;   // $LANGUAGE, a ':' separated list
    std::string lcAll;      // $LC_ALL
    std::string lcMessages; // $LC_MESSAGES
    std::string lang;       // $LANG

    static LocaleEnvironment current();

    // The user's preferred languages as codes like "de-CH", most preferred first: every
    // entry of $LANGUAGE, or else the first of $LC_ALL, $LC_MESSAGES and $LANG that is set.
    // Entries that name no language ("C", "POSIX", empty) are left out.
    std::vector<std::string> preferredLanguages() const;

    // "de_CH.UTF-8@euro" gives "de-CH": '_' becomes '-', the codeset and the modifier are
    // dropped. Nothing for "C", "POSIX" (with or without a codeset) and empty names.
    static std::optional<std::string> languageCode(std::string_view localeName);
};
