#pragma once

#include "platform/linux/DesktopAppearance.h"

#include <filesystem>
#include <string>
#include <vector>

// The icon theme and font that KDE and GTK keep in files of the XDG configuration folders.
// Each key is taken from the first file that has it, the user's before the system's, as
// KConfig and GTK cascade them.
namespace appearance_files {

// $XDG_CONFIG_HOME, then each of $XDG_CONFIG_DIRS.
std::vector<std::filesystem::path> configFolders();

// kdeglobals: [Icons] Theme, and the family of [General] font.
std::vector<std::filesystem::path> kdeFiles(const std::vector<std::filesystem::path>& configFolders);
DesktopAppearance readKde(const std::vector<std::filesystem::path>& configFolders);

// settings.ini of GTK 4 and then GTK 3: gtk-icon-theme-name, and the family of gtk-font-name.
std::vector<std::filesystem::path> gtkFiles(const std::vector<std::filesystem::path>& configFolders);
DesktopAppearance readGtk(const std::vector<std::filesystem::path>& configFolders);

} // namespace appearance_files
