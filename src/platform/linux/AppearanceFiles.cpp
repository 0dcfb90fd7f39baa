/*
 * Finds the icon theme and font in the KDE and GTK settings files. configFolders() gives the
 * folders in order of precedence, kdeFiles() and gtkFiles() turn them into candidate paths in that
 * same order, and the read functions take each key from the first path that answers. Nothing is
 * cached, so each key reads the files again.
 */
#include "platform/linux/AppearanceFiles.h"

#include "platform/XdgFolders.h"
#include "platform/linux/DesktopFontName.h"
#include "platform/linux/SettingsText.h"

#include <optional>

namespace appearance_files {

namespace {

struct Key {
    const char* group;
    const char* name;
};

// An unreadable file, a missing key and an empty value are all passed over alike, so a later file
// can still answer; the result is empty when none does.
std::string firstValue(const std::vector<std::filesystem::path>& files, Key key)
{
    for (const auto& file : files) {
        const auto text = settings_text::read(file);
        if (!text)
            continue;
        if (auto value = settings_text::iniValue(*text, key.group, key.name); value && !value->empty())
            return *value;
    }
    return {};
}

} // namespace

std::vector<std::filesystem::path> configFolders()
{
    std::vector<std::filesystem::path> folders {xdg::configHome()};
    for (const std::string& folder : xdg::configDirs())
        folders.emplace_back(folder);
    return folders;
}

std::vector<std::filesystem::path> kdeFiles(const std::vector<std::filesystem::path>& configFolders)
{
    std::vector<std::filesystem::path> files;
    for (const auto& folder : configFolders)
        files.push_back(folder / "kdeglobals");
    return files;
}

DesktopAppearance readKde(const std::vector<std::filesystem::path>& configFolders)
{
    const auto files = kdeFiles(configFolders);
    // The two keys are searched separately, so the theme may come from the user's file and the
    // font from a system one.
    return {.iconTheme = firstValue(files, {"Icons", "Theme"}),
            .fontFamily = desktop_font_name::familyOfQtFont(firstValue(files, {"General", "font"}))};
}

std::vector<std::filesystem::path> gtkFiles(const std::vector<std::filesystem::path>& configFolders)
{
    std::vector<std::filesystem::path> files;
    for (const auto& folder : configFolders) {
        // Both versions are listed per folder, so the user's GTK 3 file still comes before a
        // system GTK 4 file.
        files.push_back(folder / "gtk-4.0" / "settings.ini");
        files.push_back(folder / "gtk-3.0" / "settings.ini");
    }
    return files;
}

DesktopAppearance readGtk(const std::vector<std::filesystem::path>& configFolders)
{
    const auto files = gtkFiles(configFolders);
    return {.iconTheme = firstValue(files, {"Settings", "gtk-icon-theme-name"}),
            .fontFamily = desktop_font_name::familyOfPango(firstValue(files, {"Settings", "gtk-font-name"}))};
}

} // namespace appearance_files
