/*
 * Reads the locale variables of the process and turns them into an ordered list of language codes,
 * with $LANGUAGE taking precedence over the single-locale variables.
 */
#include "localization/LocaleEnvironment.h"

#include <algorithm>
#include <cstdlib>

namespace {

std::string variable(const char* name)
{
    // getenv() returns null for an unset variable, from which a std::string must not be built.
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

LocaleEnvironment LocaleEnvironment::current()
{
    // The order must match the member declarations; all four are strings, so a swap would still
    // compile.
    return {variable("LANGUAGE"), variable("LC_ALL"), variable("LC_MESSAGES"), variable("LANG")};
}

std::vector<std::string> LocaleEnvironment::preferredLanguages() const
{
    std::vector<std::string> codes;
    if (!language.empty()) {
        std::string_view rest = language;
        while (true) {
            const auto colon = rest.find(':');
            // Without a further colon this takes the whole remainder, so "de_CH:C:en" yields
            // "de-CH" and "en".
            if (auto code = languageCode(rest.substr(0, colon)))
                codes.push_back(std::move(*code));
            if (colon == std::string_view::npos)
                break;
            rest.remove_prefix(colon + 1);
        }
        return codes;
    }
    for (const std::string* locale : {&lcAll, &lcMessages, &lang}) {
        if (locale->empty())
            continue;
        if (auto code = languageCode(*locale))
            codes.push_back(std::move(*code));
        // The first variable that is set decides, even when it names no language: LC_ALL=C gives
        // an empty list whatever LANG says.
        break;
    }
    return codes;
}

std::optional<std::string> LocaleEnvironment::languageCode(std::string_view localeName)
{
    // language[_territory][.codeset][@modifier]
    std::string code(localeName.substr(0, localeName.find_first_of(".@")));
    if (code.empty() || code == "C" || code == "POSIX")
        return std::nullopt;
    std::replace(code.begin(), code.end(), '_', '-');
    return code;
}
