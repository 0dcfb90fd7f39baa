#pragma once

#include "platform/linux/DesktopWallpaper.h"

#include <QSize>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// KDE Plasma's wallpaper, as its desktop shell keeps it in
// $XDG_CONFIG_HOME/plasma-org.kde.plasma.desktop-appletsrc: each containment (the
// desktop of a screen or an activity, or a panel) has a wallpaper plugin, and the
// picture plugin's group holds Image=, FillMode= and Color=.
namespace plasma_wallpaper {

// The wallpaper named in the text of that file. Its picture may be the folder of a
// wallpaper package, which find() opens.
std::optional<DesktopWallpaper> fromAppletsrc(std::string_view text);

// Which of a wallpaper package's pictures (file names of contents/images/, named
// WIDTHxHEIGHT.ext) suits a screen of `screen` pixels best.
std::optional<std::string> packagePicture(const std::vector<std::string>& fileNames, QSize screen);

// The running Plasma's wallpaper for a screen of `screen` pixels, from the file in the
// user's configuration folder.
std::optional<DesktopWallpaper> find(QSize screen);

} // namespace plasma_wallpaper
