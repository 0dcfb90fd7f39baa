#pragma once

#include <QRgb>
#include <QSize>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How a desktop lays its picture over a screen.
enum class WallpaperPlacement {
    fill,      // scaled to cover the screen, the overflow cut off evenly on both sides
    fit,       // scaled to fit inside the screen, bars of the colour around it
    stretched, // scaled to the screen's size, out of proportion
    centred,   // at its own size in the middle, cut off or with the colour around it
    tiled,     // at its own size, repeated from the top left corner
};

// The picture (or plain colour) the running desktop shows behind its windows, as its
// settings name it: nothing here says the file can be read.
struct DesktopWallpaper {
    std::optional<std::filesystem::path> picture;
    WallpaperPlacement placement = WallpaperPlacement::fill;
    // The whole desktop when there is no picture; around the picture where it leaves
    // part of the screen uncovered.
    std::optional<QRgb> colour;

    bool operator==(const DesktopWallpaper&) const = default;
    std::string toString() const;
};

// The screen a wallpaper is looked up for: some desktops set one per output.
struct WallpaperScreen {
    std::string name; // as the display server names the output ("HDMI-A-1"); empty if unknown
    QSize pixels;     // its size in device pixels
};

namespace desktop_wallpaper {

// The running desktop's wallpaper for `screen`: the desktop that XDG_CURRENT_DESKTOP
// names is asked first (GNOME, KDE Plasma, sway), then the others; nothing where none
// names a picture or a colour.
std::optional<DesktopWallpaper> find(const WallpaperScreen& screen);

// Which of several renderings of one picture suits a screen of `screen` pixels best:
// the index in `sizes`, nothing for an empty list. Wallpaper packages ship one file per
// common screen size.
std::optional<std::size_t> closestSize(const std::vector<QSize>& sizes, QSize screen);

// "#rrggbb" (or "#rgb"), else nothing: the colours desktop settings write.
std::optional<QRgb> parseColour(std::string_view text);

// A file:// URI or a plain absolute path, as a path; nothing for other schemes.
std::optional<std::filesystem::path> localPath(std::string_view uriOrPath);

} // namespace desktop_wallpaper
