#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Paths and names are UTF-8 and compared the way people read them: canonically
// equivalent sequences (a precomposed "é" and "e" + combining acute) are equal.
namespace unicode {

// The NFC form of the text. ASCII and text that is not valid UTF-8 (possible in
// Linux file names) are returned unchanged, so they compare byte by byte.
std::string canonical(std::string_view text);

bool canonicallyEqual(std::string_view a, std::string_view b);

// A hash that agrees with canonicallyEqual.
std::size_t canonicalHash(std::string_view text);

// Case-folded NFC form, for case-insensitive containment and prefix tests where
// accents still count.
std::string folded(std::string_view text);

// Full Unicode lower-case mapping, independent of the locale, in NFC.
std::string lowered(std::string_view text);

bool isValidUtf8(std::string_view text);

struct CanonicalHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return canonicalHash(text); }
};

struct CanonicalEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return canonicallyEqual(a, b); }
};

} // namespace unicode
