#pragma once

#include "platform/linux/DesktopWallpaper.h"
#include "views/DesktopBackdropSource.h"

#include <QSize>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>

// The desktop behind the launcher where the screen cannot be read (Wayland): the
// desktop's own wallpaper, laid on a canvas of the screen's size as the desktop lays
// it, so that the background blurs and tints it as it would a copy of the screen.
// Nothing where no wallpaper can be found or decoded, and the background shows its
// gradient alone.
class WallpaperBackdrop final : public DesktopBackdropSource {
public:
    // Where the wallpaper for a screen is looked up; by default, the running desktop's.
    using Finder = std::function<std::optional<DesktopWallpaper>(const WallpaperScreen&)>;

    WallpaperBackdrop();
    explicit WallpaperBackdrop(Finder finder);

    std::optional<Picture> read(QScreen& screen, int reduction) override;

    // The wallpaper laid on a canvas of `screen` device pixels averaged in blocks of
    // `reduction`; what read() does once it knows the screen.
    std::optional<Picture> render(const DesktopWallpaper& wallpaper, QSize screen, int reduction);

private:
    // What the last picture was made from: the same file, unchanged, on the same screen
    // gives the same picture. One is enough, the launcher shows on one screen at a time.
    struct Source {
        DesktopWallpaper wallpaper;
        std::filesystem::file_time_type modified;
        std::uintmax_t bytes = 0;
        QSize screen;
        int reduction = 0;
        bool operator==(const Source&) const = default;
    };

    Finder m_finder;
    std::optional<Source> m_cachedSource;
    QImage m_cachedImage;
};
