#pragma once

#include <string>
#include <string_view>

// The family of the interface font as desktops write it down. Only the family is taken:
// the launcher keeps its own sizes and weights, which its layout is measured for.
namespace desktop_font_name {

// A Pango font description, as XSETTINGS' Gtk/FontName, GNOME's font-name and GTK's
// gtk-font-name hold it: "Cantarell 11", "Noto Sans Bold Italic 10", "Ubuntu, 11"; the
// size and the style words after the family are dropped, and of a list of families the
// first is kept. Empty when no family is named.
std::string familyOfPango(std::string_view description);

// A QFont string as KDE keeps it in kdeglobals: "Noto Sans,10,-1,5,50,0,0,0,0,0".
std::string familyOfQtFont(std::string_view description);

} // namespace desktop_font_name
