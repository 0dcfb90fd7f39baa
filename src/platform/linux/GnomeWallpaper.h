#pragma once

#include "platform/linux/DesktopWallpaper.h"

#include <QSize>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

typedef struct _GSettingsSchemaSource GSettingsSchemaSource;
typedef struct _GSettingsBackend GSettingsBackend;

// GNOME's background settings (org.gnome.desktop.background, and the colour scheme of
// org.gnome.desktop.interface that chooses between its light and dark picture), as text.
struct GnomeBackgroundSettings {
    std::string pictureUri;
    std::string pictureUriDark; // empty before GNOME 42, and when the user set none
    std::string pictureOptions; // "zoom", "scaled", "wallpaper", ..., "none"
    std::string primaryColor;   // "#rrggbb"
    std::string colorScheme;    // "default", "prefer-dark", "prefer-light"

    bool operator==(const GnomeBackgroundSettings&) const = default;
};

// Whether values nobody set count: on GNOME the schema's defaults are what the desktop
// shows; under another desktop they only say that the schema is installed.
enum class GnomeDefaults { count, ignored };

namespace gnome_wallpaper {

// The wallpaper these settings show. The picture may be a slideshow (".xml"), which
// find() opens.
std::optional<DesktopWallpaper> fromSettings(const GnomeBackgroundSettings& settings);

// The first picture a GNOME slideshow file shows; where it offers one file per screen
// size, the one closest to `screen`. Relative names are taken from `folder`.
std::optional<std::filesystem::path> slideshowPicture(std::string_view xml, const std::filesystem::path& folder,
                                                      QSize screen);

// The settings from `source` and `backend` (nullptr: the process's own, from the
// environment); nothing where the background schema is not installed, or, with
// GnomeDefaults::ignored, where the user never set a picture.
std::optional<GnomeBackgroundSettings> readSettings(GSettingsSchemaSource* source, GSettingsBackend* backend,
                                                    GnomeDefaults defaults);

// The settings as read, with a slideshow resolved to its first picture.
std::optional<DesktopWallpaper> find(QSize screen, GnomeDefaults defaults, GSettingsSchemaSource* source = nullptr,
                                     GSettingsBackend* backend = nullptr);

} // namespace gnome_wallpaper
