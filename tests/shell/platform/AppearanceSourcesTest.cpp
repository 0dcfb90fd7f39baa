// Which of the places a desktop publishes its icon theme and font speaks for it, and how
// the values are read from each.
#include "platform/linux/AppearanceSources.h"
#include "platform/linux/DesktopFontName.h"
#include "platform/linux/SettingsText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Flattens an order into one string of short names, so a failed comparison prints both orders
// whole. A list of qtPlatformTheme and kde gives "qt,kde", and an empty list gives "".
std::string describe(const std::vector<AppearanceSource>& sources)
{
    std::string text;
    for (const AppearanceSource source : sources) {
        // The comma goes in front of a name and only once something is written, so neither end of
        // the string carries one.
        if (!text.empty())
            text += ",";
        // There is no default branch: a source without its own case would add a comma and no name,
        // as in "qt,,gtk". A new enumerator needs a short name here before the expected orders can
        // mention it.
        switch (source) {
        case AppearanceSource::qtPlatformTheme: text += "qt"; break;
        case AppearanceSource::xsettings: text += "xsettings"; break;
        case AppearanceSource::gnome: text += "gnome"; break;
        case AppearanceSource::kde: text += "kde"; break;
        case AppearanceSource::gtk: text += "gtk"; break;
        }
    }
    return text;
}

TEST(AppearanceSources, TheRunningDesktopsOwnSourceComesFirst)
{
    // The variable may hold a colon-separated list, so "ubuntu:GNOME" must behave as "GNOME" does,
    // and "kde" shows that case is ignored. "GNOMEISH" must match as a whole entry and not by
    // prefix, so it gets the same order as an unknown desktop or an empty value.
    const struct {
        const char* currentDesktop;
        const char* order;
    } cases[] = {
        {"GNOME", "qt,gnome,xsettings,gtk,kde"},
        {"ubuntu:GNOME", "qt,gnome,xsettings,gtk,kde"},
        {"Budgie:GNOME", "qt,gnome,xsettings,gtk,kde"},
        {"KDE", "qt,kde,xsettings,gnome,gtk"},
        {"kde", "qt,kde,xsettings,gnome,gtk"},
        {"XFCE", "qt,xsettings,gnome,gtk,kde"},
        {"X-Cinnamon", "qt,xsettings,gnome,gtk,kde"},
        {"MATE", "qt,xsettings,gnome,gtk,kde"},
        {"sway", "qt,xsettings,gnome,gtk,kde"},
        {"", "qt,xsettings,gnome,gtk,kde"},
        {"GNOMEISH", "qt,xsettings,gnome,gtk,kde"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(describe(appearance_sources::order(row.currentDesktop)), row.order) << row.currentDesktop;
}

TEST(AppearanceSources, ChoosesTheFirstInstalledThemeAndTheFirstFont)
{
    // "Numix" is left out on purpose: rows below name it to have a theme passed over.
    const std::set<std::string> installed = {"Adwaita", "hicolor", "Papirus", "breeze", "elementary"};
    // Passed to choose() as its test for an installed theme, which keeps the expected results
    // independent of the themes on the machine running the test.
    const auto isInstalled = [&](const std::string& name) { return installed.contains(name); };
    // Every source but the Qt one names a different theme and font, so the pair that comes out
    // shows which source was picked.
    const AppearanceReadings everyone {
        .qtPlatformTheme = {},
        .xsettings = {"elementary", "Inter"},
        .gnome = {"Papirus", "Cantarell"},
        .kde = {"breeze", "Noto Sans"},
        .gtk = {"Adwaita", "DejaVu Sans"},
    };
    // Theme and font are looked for separately along the same order. With XSETTINGS saying Numix
    // and Inter and GNOME saying only Papirus, XFCE gets Papirus because Numix is not installed,
    // yet keeps Inter from XSETTINGS. An empty string counts as no answer, and the search goes on
    // to the next source.
    const struct {
        const char* name;
        AppearanceReadings readings;
        const char* currentDesktop;
        DesktopAppearance expected;
    } cases[] = {
        {"GNOME: its settings", everyone, "GNOME", {"Papirus", "Cantarell"}},
        {"KDE: kdeglobals", everyone, "KDE", {"breeze", "Noto Sans"}},
        {"XFCE: its XSETTINGS manager", everyone, "XFCE", {"elementary", "Inter"}},
        {"a Qt platform theme plugin before everyone",
         {.qtPlatformTheme = {"Papirus", "Roboto"}, .xsettings = {"elementary", "Inter"}}, "XFCE",
         {"Papirus", "Roboto"}},
        {"a theme that is not installed is passed over",
         {.xsettings = {"Numix", "Inter"}, .gnome = {"Papirus", ""}}, "XFCE", {"Papirus", "Inter"}},
        {"the font may come from another source than the theme",
         {.xsettings = {"breeze", ""}, .gtk = {"Papirus", "DejaVu Sans"}}, "XFCE", {"breeze", "DejaVu Sans"}},
        {"KDE without kdeglobals follows the others", {.gtk = {"Papirus", "Ubuntu"}}, "KDE", {"Papirus", "Ubuntu"}},
        {"nobody said anything: Adwaita, no font", {}, "XFCE", {"Adwaita", ""}},
        {"only themes that are not installed", {.gnome = {"Numix", ""}}, "GNOME", {"Adwaita", ""}},
    };
    // Both sides are compared as text, so a failure shows the theme and font in readable form.
    for (const auto& row : cases) {
        EXPECT_EQ(appearance_sources::choose(row.readings, row.currentDesktop, isInstalled).toString(),
                  row.expected.toString())
            << row.name;
    }
    // Refuses Adwaita too, which reaches the last fallback: with no readings at all, the theme
    // must be hicolor.
    const auto onlyHicolor = [](const std::string& name) { return name == "hicolor"; };
    EXPECT_EQ(appearance_sources::choose({}, "", onlyHicolor).iconTheme, "hicolor") << "without Adwaita";
}

TEST(DesktopFontName, TakesTheFamilyOfAPangoDescription)
{
    // Size and style words are taken off the end, so "Noto Sans Bold Italic 10" leaves "Noto
    // Sans". Only the final number is a size: "Source Sans 3 14px" loses "14px" and keeps the 3.
    // From a comma-separated list the first family is taken, and a description that is only a size
    // has no family.
    const struct {
        const char* description;
        const char* family;
    } cases[] = {
        {"Cantarell 11", "Cantarell"},
        {"Noto Sans 10", "Noto Sans"},
        {"Noto Sans Bold Italic 10", "Noto Sans"},
        {"DejaVu Sans Mono Book 10.5", "DejaVu Sans Mono"},
        {"Ubuntu, 11", "Ubuntu"},
        {"Inter, Noto Sans, 10", "Inter"},
        {"Sans Semi-Bold Condensed 9", "Sans"},
        {"Source Sans 3 14px", "Source Sans 3"},
        {"Cantarell Light 11 @wght=300", "Cantarell"},
        {"  Cantarell   11  ", "Cantarell"},
        {"Cantarell", "Cantarell"},
        {"11", ""},
        {"", ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(desktop_font_name::familyOfPango(row.description), row.family) << row.description;
}

TEST(DesktopFontName, TakesTheFamilyOfAQtFontString)
{
    // The family is what stands before the first comma. The number of fields after it differs
    // between these two strings and must not matter.
    EXPECT_EQ(desktop_font_name::familyOfQtFont("Noto Sans,10,-1,5,50,0,0,0,0,0"), "Noto Sans");
    EXPECT_EQ(desktop_font_name::familyOfQtFont("Hack,9,-1,5,400,0,0,0,0,0,0,0,0,0,0,1,Regular"), "Hack");
    // Without a comma the whole string is the family, with the spaces around it removed.
    EXPECT_EQ(desktop_font_name::familyOfQtFont(" Inter "), "Inter");
    EXPECT_EQ(desktop_font_name::familyOfQtFont(""), "");
}

TEST(SettingsText, ReadsOneKeyOfOneGroup)
{
    // "Theme" occurs in two groups, so a reader that took [Icons][Extra] for [Icons] would return
    // "nested". The "[$e]" after the key is a marker and not part of its name, and the comment
    // line must be skipped.
    const std::string kdeglobals = "[General]\nfont=Noto Sans,10,-1,5,50,0,0,0,0,0\nName=x\n\n"
                                   "[Icons]\n# the user's choice\nTheme[$e]=breeze-dark\n\n"
                                   "[Icons][Extra]\nTheme=nested\n";
    // Carriage returns and spaces around the equals sign must not end up in the value. The theme
    // key is written twice and the later line wins, giving Papirus-Dark.
    const std::string gtk = "[Settings]\r\ngtk-icon-theme-name = \"Papirus\"\r\ngtk-font-name=Cantarell 11\r\n"
                            "gtk-icon-theme-name=Papirus-Dark\r\n";
    // A nested group is asked for by the text between its outermost brackets, hence
    // "Icons][Extra". A key that sits only in another group and a group that does not exist both
    // give no value, which is distinct from an empty one.
    const struct {
        const std::string* text;
        const char* group;
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {&kdeglobals, "Icons", "Theme", "breeze-dark"},
        {&kdeglobals, "General", "font", "Noto Sans,10,-1,5,50,0,0,0,0,0"},
        {&kdeglobals, "General", "Theme", std::nullopt},
        {&kdeglobals, "Colors", "Theme", std::nullopt},
        {&kdeglobals, "Icons][Extra", "Theme", "nested"},
        {&gtk, "Settings", "gtk-font-name", "Cantarell 11"},
        {&gtk, "Settings", "gtk-icon-theme-name", "Papirus-Dark"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(settings_text::iniValue(*row.text, row.group, row.key), row.value) << row.group << " " << row.key;
    EXPECT_EQ(settings_text::iniValue("[Settings]\ngtk-font-name=\"Cantarell 11\"\n", "Settings", "gtk-font-name"),
              "Cantarell 11")
        << "quotes taken off";
    // The text holds a backslash followed by s, which stands for a space. The decoded space stays
    // at the front of the value, so trimming must not remove it.
    EXPECT_EQ(settings_text::iniValue("[General]\nfont=\\sInter\n", "General", "font"), " Inter") << "KDE's escapes";
}

} // namespace
