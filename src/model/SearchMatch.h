#pragma once

#include <cstdint>
#include <string_view>

// Why a search found an application. Results are grouped in this order: what the
// user wrote is most likely the name; a word for the kind of program comes next, the
// program's own name after it, and a guess at a misspelt name last.
enum class SearchMatch : std::uint8_t {
    namePrefix,  // the name starts with the query
    name,        // the name contains it
    description, // the generic name or a keyword contains it
    program,     // the name of the program it runs contains it
    typo,        // the name is within a typo or two of it
};

constexpr std::string_view toString(SearchMatch match)
{
    switch (match) {
    case SearchMatch::namePrefix:
        return "name prefix";
    case SearchMatch::name:
        return "name";
    case SearchMatch::description:
        return "description";
    case SearchMatch::program:
        return "program";
    case SearchMatch::typo:
        return "typo";
    }
    return "?";
}
