#pragma once

#include "platform/linux/DesktopWallpaper.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// sway's wallpaper, as its configuration gives it to swaybg: `output <name|*> bg <file>
// <mode>` (or `bg <colour> solid_color`), or swaybg started by an exec line. Read from
// the files, not asked of the running sway, so that it works wherever the config can be
// read.
namespace sway_wallpaper {

struct ConfigFile {
    std::filesystem::path path;
    std::string text;
};

// The files an include line names: `pattern` with variables and ~ expanded, a relative
// one taken from `including`'s folder; a glob may name several, in name order.
using IncludeReader = std::function<std::vector<ConfigFile>(const std::string& pattern,
                                                            const std::filesystem::path& including)>;

struct ConfigContext {
    // The screen's, preferred over `*`; empty where the output's name is not known (an
    // XWayland screen, which has the X server's names).
    std::string outputName;
    std::string home;       // for ~
    IncludeReader readIncludes;
};

// The wallpaper that `config` (and what it includes) gives the output named in `context`.
std::optional<DesktopWallpaper> fromConfig(const ConfigFile& config, const ConfigContext& context);

// Reads the files an include line names, from the file system.
std::vector<ConfigFile> readIncludedFiles(const std::string& pattern, const std::filesystem::path& including);

// The configuration sway itself would read: ~/.sway/config, $XDG_CONFIG_HOME/sway/config,
// /etc/sway/config, the first that exists.
std::optional<ConfigFile> readConfig();

// The wallpaper of the output named `outputName`, from the configuration.
std::optional<DesktopWallpaper> find(const std::string& outputName);

} // namespace sway_wallpaper
