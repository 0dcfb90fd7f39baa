/*
 * Counts open brackets in one pass and stops at the first one too deep: with two levels, "[[["
 * gives true at its third character and "[[]]" gives false.
 */
#include "catalog/JsonDepth.h"

namespace json_depth {

bool exceeds(std::string_view bytes, std::size_t levels)
{
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : bytes) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > levels)
                return true;
            break;
        case ']':
        case '}':
            // An unmatched closing bracket must not wrap the unsigned depth round to a huge
            // number.
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

} // namespace json_depth
