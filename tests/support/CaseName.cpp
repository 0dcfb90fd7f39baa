/*
 * Builds a camel-case identifier from a free-text test description, since GoogleTest accepts only
 * letters, digits and underscores in parameterized test names.
 */
#include "support/CaseName.h"

#include <cctype>

std::string caseName(const char* what)
{
    std::string name;
    bool upper = false;
    for (const char* c = what; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}
