#pragma once

#include <cstddef>
#include <string_view>

// Nesting limits for JSON read from files that anyone may have written. The parser
// itself copes with any depth, but each level of a deep document costs a few dozen
// bytes (50 MB of "[" would take gigabytes) and writing one back recurses per level.
namespace json_depth {

// Far deeper than anything Tilewarden writes (its layout nests five levels).
inline constexpr std::size_t limit = 64;

// Whether arrays and objects in `bytes` nest deeper than `levels`, brackets inside
// strings not counted. Looks only at the brackets: the text need not be valid JSON.
bool exceeds(std::string_view bytes, std::size_t levels = limit);

} // namespace json_depth
