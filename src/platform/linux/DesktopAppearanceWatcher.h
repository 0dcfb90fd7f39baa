#pragma once

#include "platform/linux/AppearanceSources.h"
#include "platform/linux/DesktopAppearance.h"

#include <QObject>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class GnomeInterfaceSettings;
class QFileSystemWatcher;
class XSettingsWatch;
typedef struct _GSettingsSchemaSource GSettingsSchemaSource;
typedef struct _GSettingsBackend GSettingsBackend;

// The desktop's icon theme and interface font, from every place a desktop publishes
// them (see AppearanceSources.h for which one wins), followed while the program runs:
// XSETTINGS as the manager rewrites or hands over its settings, GNOME's settings as they
// change, and kdeglobals and GTK's settings.ini as they are written. Their folders are
// watched, not only the files, since settings programs replace files by renaming.
class DesktopAppearanceWatcher final : public QObject {
    Q_OBJECT
public:
    struct Sources {
        GSettingsSchemaSource* gnomeSchemas = nullptr; // nullptr: the installed ones
        GSettingsBackend* gnomeBackend = nullptr;      // nullptr: the session's (dconf)
    };

    explicit DesktopAppearanceWatcher(QObject* parent = nullptr);
    DesktopAppearanceWatcher(Sources sources, QObject* parent);
    ~DesktopAppearanceWatcher() override;

    const DesktopAppearance& current() const { return m_current; }
    const AppearanceReadings& readings() const { return m_readings; }

    // Whether an icon theme of that name is installed: an index.theme in one of Qt's
    // theme search paths.
    static bool isThemeInstalled(const std::string& name);

Q_SIGNALS:
    // After current() changed.
    void changed();

private:
    void reread();
    void watchFiles();

    XSettingsWatch* m_xsettings;
    std::unique_ptr<GnomeInterfaceSettings> m_gnome;
    QFileSystemWatcher* m_files;
    std::vector<std::filesystem::path> m_configFolders;
    AppearanceReadings m_readings;
    DesktopAppearance m_current;
};
