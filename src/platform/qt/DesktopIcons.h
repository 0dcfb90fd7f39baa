#pragma once

#include "catalog/IconCache.h"

#include <QIcon>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

struct QThemeIconInfo;

// Application icons from the freedesktop icon theme, for the shared icon cache.
namespace desktop_icons {

// Makes the icon theme usable also where no platform theme sets it up (the offscreen
// platform, a bare X server): themes are searched in $XDG_DATA_HOME/icons, ~/.icons and
// each $XDG_DATA_DIRS/icons, unthemed icons in each $XDG_DATA_DIRS/pixmaps; Adwaita is
// the theme (with hicolor behind it) unless the desktop already named one.
void setUpTheme();

// The fetch function for IconCache<QIcon>: a desktop entry's Icon key as a theme name
// or a file (absolute, or in a pixmaps folder; SVG files are drawn at any size); a
// bundle's ICNS file ("Contents/Resources/<CFBundleIconFile>", read through Qt's image
// plugin); the theme's generic application icon otherwise. Theme look-ups are
// remembered, misses too, so a missing icon is looked for once until forget().
// Where an icon came from: a name's look-up in the icon theme, or a file; neither for
// the painted stand-in.
struct IconSource {
    std::shared_ptr<QThemeIconInfo> theme;
    QString file;
};

class Fetcher {
public:
    QIcon operator()(const std::string& path);
    // The refresh command: forgets the look-ups, hits and misses, and the pictures Qt
    // decoded, so that icons installed or replaced since are found.
    void forget();
    // The file the icon fetched for `path` is drawn from when asked for a picture of
    // `size` pixels; nothing before it was fetched, or for the painted stand-in.
    std::optional<std::string> fileDrawnAt(const std::string& path, QSize size) const;

private:
    struct Found {
        QIcon icon; // null: not in the theme
        IconSource source;
    };
    QIcon named(const QString& name, IconSource& source);
    QIcon generic();

    std::unordered_map<std::string, Found> m_byName;
    std::unordered_map<std::string, IconSource> m_sourceOf; // by application path
    QIcon m_generic;
    IconSource m_genericSource;
};

// The shared fetcher's fileDrawnAt(), once installShared() ran.
std::optional<std::string> fileDrawnAt(const std::string& path, QSize size);

// setUpTheme() and a Fetcher into IconCache<QIcon>::shared(), whose removeImages() then
// makes the fetcher forget. Call once at start-up, before the first icon is drawn.
void installShared();

// Makes `name` the icon theme (hicolor stays behind it). When that is a change, the
// shared cache drops its icons, and the views, which observe that, draw every icon
// again from the new theme.
void useTheme(const QString& name);

// The icon name or file an entry names, or empty (exposed for tests).
std::string iconNameOfEntry(const std::string& desktopEntryPath);
// The ICNS file of a bundle, or empty.
std::string iconFileOfBundle(const std::string& bundlePath);

} // namespace desktop_icons
