#pragma once

#include "platform/linux/DesktopAppearance.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The places a desktop publishes its icon theme and interface font, and which of them
// speaks for the running desktop when several have something to say.
enum class AppearanceSource {
    qtPlatformTheme, // a platform theme plugin Qt loaded for this desktop (gtk3, Plasma's, qt6ct)
    xsettings,       // the XSETTINGS manager of the X display
    gnome,           // GSettings org.gnome.desktop.interface
    kde,             // kdeglobals
    gtk,             // GTK's settings.ini
};

// What each source said, empty fields where it said nothing.
struct AppearanceReadings {
    DesktopAppearance qtPlatformTheme;
    DesktopAppearance xsettings;
    DesktopAppearance gnome;
    DesktopAppearance kde;
    DesktopAppearance gtk;

    const DesktopAppearance& of(AppearanceSource source) const;
    bool operator==(const AppearanceReadings&) const = default;
};

namespace appearance_sources {

// Who is asked first, given XDG_CURRENT_DESKTOP (a colon-separated list such as
// "ubuntu:GNOME"):
// - a Qt platform theme plugin always: the user or the desktop installed it so that Qt
//   programs look like the rest of the desktop, and it knows that desktop best;
// - under KDE, kdeglobals, which Plasma's own settings write (its XSETTINGS daemon and
//   GTK files are copies made for GTK programs, and may lag);
// - under GNOME and the desktops built on its settings (Unity, Budgie, Pantheon), GNOME's
//   settings, which gsd-xsettings only mirrors;
// - elsewhere the XSETTINGS manager, which XFCE, MATE, Cinnamon and LXDE run for exactly
//   this purpose, then GNOME's settings (what GTK reads on Wayland; on these desktops
//   only values a user set, as the reader arranges), then GTK's settings.ini, then
//   kdeglobals.
// Every source not named early follows in that last order, so a desktop that publishes
// only one of them is still followed.
std::vector<AppearanceSource> order(std::string_view currentDesktop);

// Whether GNOME's settings are the running desktop's own, so that their defaults count.
bool isGnomeLike(std::string_view currentDesktop);

// The appearance to use: the icon theme of the first source in order() whose theme is
// installed, else Adwaita where installed, else hicolor; the font family of the first
// source that names one, else none.
DesktopAppearance choose(const AppearanceReadings& readings, std::string_view currentDesktop,
                         const std::function<bool(const std::string&)>& themeInstalled);

} // namespace appearance_sources
