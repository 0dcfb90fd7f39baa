/*
 * Brings UTF-8 text to Unicode's composed form, NFC, through ICU, so that different spellings of
 * the same characters compare, hash and change case alike. canonical() is the base for equality,
 * hashing and both case mappings. ASCII is already NFC and takes shortcuts around ICU. Text that
 * is not valid UTF-8, or that ICU fails on, is passed on without the failed step instead of
 * raising an error.
 */
#include "catalog/UnicodeText.h"

#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/bytestream.h>
#include <unicode/utf8.h>

#include <functional>

namespace unicode {
namespace {

bool isAscii(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// ICU owns the instance, so it is never deleted. The lookup runs once, and a failure is remembered
// as null for the rest of the run.
const icu::Normalizer2* nfc()
{
    static const icu::Normalizer2* const instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
        return U_SUCCESS(status) ? n : nullptr;
    }();
    return instance;
}

} // namespace

bool isValidUtf8(std::string_view text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c;
        // Advances i past the sequence and sets c negative when it is ill-formed.
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

// For example, "e" followed by U+0301 (65 CC 81) becomes "é" (C3 A9).
std::string canonical(std::string_view text)
{
    if (isAscii(text) || !isValidUtf8(text) || nfc() == nullptr)
        return std::string(text);
    UErrorCode status = U_ZERO_ERROR;
    const icu::StringPiece piece(text.data(), static_cast<int32_t>(text.size()));
    if (nfc()->isNormalizedUTF8(piece, status) && U_SUCCESS(status))
        return std::string(text);
    // ICU calls do nothing when handed a failed status, so an error from the check above must be
    // cleared first.
    status = U_ZERO_ERROR;
    std::string result;
    icu::StringByteSink<std::string> sink(&result, static_cast<int32_t>(text.size()));
    nfc()->normalizeUTF8(0, piece, sink, nullptr, status);
    if (U_FAILURE(status))
        return std::string(text);
    return result;
}

bool canonicallyEqual(std::string_view a, std::string_view b)
{
    if (a == b)
        return true;
    // Both must be ASCII for differing bytes to settle it: the Kelvin sign U+212A is not ASCII,
    // yet its canonical form is the plain letter K.
    if (isAscii(a) && isAscii(b))
        return false;
    return canonical(a) == canonical(b);
}

// Must agree with canonicallyEqual(), or hashed containers would miss equal keys. Mixing the two
// hash types is fine because the standard guarantees that string and string_view hash alike for
// the same characters.
std::size_t canonicalHash(std::string_view text)
{
    if (isAscii(text))
        return std::hash<std::string_view>{}(text);
    return std::hash<std::string>{}(canonical(text));
}

// Meant for comparing, not display: "Straße" and "STRASSE" both give "strasse", while lowered()
// keeps the "ß".
std::string folded(std::string_view text)
{
    const std::string normal = canonical(text);
    if (!isValidUtf8(normal))
        return normal;
    UErrorCode status = U_ZERO_ERROR;
    std::string result;
    icu::StringByteSink<std::string> sink(&result, static_cast<int32_t>(normal.size()));
    icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT,
                           icu::StringPiece(normal.data(), static_cast<int32_t>(normal.size())),
                           sink, nullptr, status);
    if (U_FAILURE(status))
        return normal;
    // Folding may denormalise (e.g. some Greek sequences); renormalise to compare on NFC.
    return canonical(result);
}

std::string lowered(std::string_view text)
{
    const std::string normal = canonical(text);
    // Tested after normalising, so a text that only becomes ASCII there, such as the Kelvin sign,
    // is handled here too.
    if (isAscii(normal)) {
        std::string result = normal;
        for (char& c : result) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return result;
    }
    if (!isValidUtf8(normal))
        return normal;
    UErrorCode status = U_ZERO_ERROR;
    std::string result;
    icu::StringByteSink<std::string> sink(&result, static_cast<int32_t>(normal.size()));
    icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(normal.data(), static_cast<int32_t>(normal.size())), sink,
                              nullptr, status);
    if (U_FAILURE(status))
        return normal;
    // Lowercasing can leave a sequence that is no longer NFC, so the result is normalised again.
    return canonical(result);
}

} // namespace unicode
