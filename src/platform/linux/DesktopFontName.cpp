/*
 * Cuts a font family out of the one-line descriptions desktops store. The Pango form is peeled
 * from its right end in a fixed order: words starting with @, one size, then style words; what is
 * left up to the first comma is the family. The Qt form is a comma list whose first field is the
 * family. Both return an empty string when nothing is left.
 */
#include "platform/linux/DesktopFontName.h"

#include "platform/linux/SettingsText.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace desktop_font_name {

namespace {

// The words Pango reads as style, weight, variant, stretch and gravity rather than family.
constexpr std::array styleWords = {
    "normal", "roman", "oblique", "italic", "small-caps", "all-small-caps", "petite-caps", "all-petite-caps",
    "unicase", "title-caps", "thin", "ultra-light", "extra-light", "light", "semi-light", "demi-light", "book",
    "regular", "medium", "semi-bold", "demi-bold", "bold", "ultra-bold", "extra-bold", "heavy", "black",
    "ultra-heavy", "extra-heavy", "ultra-condensed", "extra-condensed", "condensed", "semi-condensed",
    "semi-expanded", "expanded", "extra-expanded", "ultra-expanded", "not-rotated", "south", "upside-down",
    "north", "rotated-left", "east", "rotated-right", "west", "ultralight", "extralight", "semilight",
    "demilight", "semibold", "demibold", "ultrabold", "extrabold", "ultraheavy", "extraheavy",
    "ultracondensed", "extracondensed", "semicondensed", "semiexpanded", "extraexpanded", "ultraexpanded",
    "smallcaps",
};

std::string lowered(std::string_view word)
{
    std::string out(word);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool isStyleWord(std::string_view word)
{
    const std::string low = lowered(word);
    return std::find(styleWords.begin(), styleWords.end(), low) != styleWords.end();
}

// A size: "11", "10.5", "14px".
bool isSize(std::string_view word)
{
    // A bare "px" is too short to lose its suffix, so it stays whole and fails the digit test.
    if (word.size() > 2 && word.substr(word.size() - 2) == "px")
        word.remove_suffix(2);
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) || c == '.';
    });
}

// With no blank in the text, the whole text is its last word, which lets the peeling go down to
// nothing.
std::string_view lastWord(std::string_view text)
{
    const auto space = text.find_last_of(" \t");
    return space == std::string_view::npos ? text : text.substr(space + 1);
}

} // namespace

// "Noto Sans Bold Italic 10" loses 10 as the size, then Italic and Bold as style words, and stops
// at Sans, leaving "Noto Sans". "Bold 11" loses both words and gives an empty string.
std::string familyOfPango(std::string_view description)
{
    std::string_view rest = settings_text::trimmed(description);
    const auto dropLastWord = [&rest] {
        rest = settings_text::trimmed(rest.substr(0, rest.size() - lastWord(rest).size()));
        // The family list's separator may come right before the size: "Ubuntu, 11".
        while (!rest.empty() && rest.back() == ',')
            rest = settings_text::trimmed(rest.substr(0, rest.size() - 1));
    };
    // Pango reads the size from the last word only ("Source Sans 3 14px" is of the family
    // "Source Sans 3"), and the style words before it.
    while (!rest.empty() && lastWord(rest).front() == '@')
        dropLastWord();
    if (!rest.empty() && isSize(lastWord(rest)))
        dropLastWord();
    while (!rest.empty() && isStyleWord(lastWord(rest)))
        dropLastWord();
    // Without a comma the position is npos, and substr then takes the whole rest.
    const auto comma = rest.find(',');
    return std::string(settings_text::trimmed(rest.substr(0, comma)));
}

std::string familyOfQtFont(std::string_view description)
{
    const auto comma = description.find(',');
    return std::string(settings_text::trimmed(description.substr(0, comma)));
}

} // namespace desktop_font_name
