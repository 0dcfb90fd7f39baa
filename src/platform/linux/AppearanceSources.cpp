/*
 * Decides which source's icon theme and font are used. order() ranks the sources by the desktop's
 * name, and choose() walks that ranking over the readings, filling each field from the first
 * source that can supply it. Reading the sources and testing for a theme are left to the caller.
 */
#include "platform/linux/AppearanceSources.h"

#include <algorithm>
#include <array>
#include <cctype>

const DesktopAppearance& AppearanceReadings::of(AppearanceSource source) const
{
    switch (source) {
    case AppearanceSource::qtPlatformTheme: return qtPlatformTheme;
    case AppearanceSource::xsettings: return xsettings;
    case AppearanceSource::gnome: return gnome;
    case AppearanceSource::kde: return kde;
    case AppearanceSource::gtk: return gtk;
    }
    return gtk;
}

namespace appearance_sources {

namespace {

bool names(std::string_view currentDesktop, std::initializer_list<std::string_view> desktops)
{
    while (!currentDesktop.empty()) {
        const auto colon = currentDesktop.find(':');
        const std::string_view entry = currentDesktop.substr(0, colon);
        const bool match = std::any_of(desktops.begin(), desktops.end(), [&](std::string_view desktop) {
            // The sizes are compared first because std::equal reads as many characters from the
            // second range as the first one has.
            return entry.size() == desktop.size()
                   && std::equal(entry.begin(), entry.end(), desktop.begin(), [](char a, char b) {
                          // The casts matter: std::tolower is undefined for a negative char, which
                          // a non-ASCII byte can be.
                          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                      });
        });
        if (match)
            return true;
        // For "ubuntu:GNOME" the first pass drops 7 characters and leaves "GNOME"; the last entry
        // has no colon, so the whole view is dropped and the loop ends.
        currentDesktop.remove_prefix(colon == std::string_view::npos ? currentDesktop.size() : colon + 1);
    }
    return false;
}

} // namespace

bool isGnomeLike(std::string_view currentDesktop)
{
    return names(currentDesktop, {"GNOME", "GNOME-Classic", "GNOME-Flashback", "Unity", "Budgie", "Pantheon"});
}

std::vector<AppearanceSource> order(std::string_view currentDesktop)
{
    std::vector<AppearanceSource> sources {AppearanceSource::qtPlatformTheme};
    if (names(currentDesktop, {"KDE"}))
        sources.push_back(AppearanceSource::kde);
    else if (isGnomeLike(currentDesktop))
        sources.push_back(AppearanceSource::gnome);
    for (const AppearanceSource source : {AppearanceSource::xsettings, AppearanceSource::gnome, AppearanceSource::gtk,
                                          AppearanceSource::kde}) {
        // Skips what was put early: "KDE" gives qtPlatformTheme, kde, xsettings, gnome, gtk.
        if (std::find(sources.begin(), sources.end(), source) == sources.end())
            sources.push_back(source);
    }
    return sources;
}

DesktopAppearance choose(const AppearanceReadings& readings, std::string_view currentDesktop,
                         const std::function<bool(const std::string&)>& themeInstalled)
{
    DesktopAppearance chosen;
    for (const AppearanceSource source : order(currentDesktop)) {
        const DesktopAppearance& said = readings.of(source);
        // Theme and font are settled independently, so a source whose theme is not installed can
        // still supply the font.
        if (chosen.iconTheme.empty() && !said.iconTheme.empty() && themeInstalled(said.iconTheme))
            chosen.iconTheme = said.iconTheme;
        if (chosen.fontFamily.empty())
            chosen.fontFamily = said.fontFamily;
    }
    // hicolor is returned without asking themeInstalled, so the icon theme is never empty.
    if (chosen.iconTheme.empty())
        chosen.iconTheme = themeInstalled("Adwaita") ? "Adwaita" : "hicolor";
    return chosen;
}

} // namespace appearance_sources
