#pragma once

#include "platform/linux/DesktopAppearance.h"
#include "platform/linux/GnomeWallpaper.h"

#include <functional>
#include <memory>

typedef struct _GSettings GSettings;
typedef struct _GSettingsSchema GSettingsSchema;

// GNOME's interface settings (org.gnome.desktop.interface: icon-theme, font-name), read
// and followed. Opened only where the schema is installed: GSettings aborts the process
// on a schema it does not know.
class GnomeInterfaceSettings {
public:
    // `source` and `backend`: nullptr for the process's own (the schemas installed, dconf).
    static std::unique_ptr<GnomeInterfaceSettings> open(GSettingsSchemaSource* source = nullptr,
                                                        GSettingsBackend* backend = nullptr);
    ~GnomeInterfaceSettings();
    GnomeInterfaceSettings(const GnomeInterfaceSettings&) = delete;
    GnomeInterfaceSettings& operator=(const GnomeInterfaceSettings&) = delete;

    // With GnomeDefaults::ignored, only what a user set: elsewhere than on GNOME the
    // schema's defaults describe nobody's desktop.
    DesktopAppearance read(GnomeDefaults defaults) const;

    // Called, from the main loop, after either key changed.
    void setOnChanged(std::function<void()> onChanged);

private:
    GnomeInterfaceSettings(GSettings* settings, GSettingsSchema* schema);
    std::string value(const char* key, GnomeDefaults defaults) const;

    GSettings* m_settings;
    GSettingsSchema* m_schema;
    std::function<void()> m_onChanged;
    unsigned long m_handler = 0;
};
