#include "platform/linux/DesktopAppearanceWatcher.h"

#include "platform/linux/AppearanceFiles.h"
#include "platform/linux/DesktopFontName.h"
#include "platform/linux/GnomeInterfaceSettings.h"
#include "platform/linux/XSettingsWatch.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFont>
#include <QIcon>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>

#include <cstring>
#include <typeinfo>

namespace {

std::string currentDesktop()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").toStdString();
}

// Qt's own themes for Unix desktops (the generic one, and those it picks on GNOME and
// KDE) only guess: the GNOME one always says Adwaita, the KDE one reads kdeglobals once.
// The offscreen platform's theme knows no desktop at all. A plugin (GTK 3's, Plasma's
// integration, qt6ct) speaks for the desktop. Compared by name because Qt does not export
// the types of its KDE and offscreen themes; the portal's theme hands these questions to
// one of Qt's own.
bool isQtsOwnGuess(const QPlatformTheme& theme)
{
    const char* name = typeid(theme).name();
    for (const char* own : {"17QGenericUnixTheme", "11QGnomeTheme", "9QKdeTheme", "23QXdgDesktopPortalTheme", "14OffscreenTheme"}) {
        if (std::strcmp(name, own) == 0)
            return true;
    }
    return false;
}

DesktopAppearance readQtPlatformTheme()
{
    const QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme();
    if (theme == nullptr || isQtsOwnGuess(*theme))
        return {};
    DesktopAppearance appearance;
    const QString iconTheme = theme->themeHint(QPlatformTheme::SystemIconThemeName).toString();
    if (iconTheme != QLatin1String("hicolor"))
        appearance.iconTheme = iconTheme.toStdString();
    if (const QFont* font = theme->font(QPlatformTheme::SystemFont))
        appearance.fontFamily = font->family().toStdString();
    return appearance;
}

DesktopAppearance readXSettings(const XSettingsWatch& watch)
{
    if (!watch.settings())
        return {};
    return {.iconTheme = watch.settings()->text("Net/IconThemeName"),
            .fontFamily = desktop_font_name::familyOfPango(watch.settings()->text("Gtk/FontName"))};
}

} // namespace

DesktopAppearanceWatcher::DesktopAppearanceWatcher(QObject* parent) : DesktopAppearanceWatcher(Sources {}, parent) { }

DesktopAppearanceWatcher::DesktopAppearanceWatcher(Sources sources, QObject* parent)
    : QObject(parent),
      m_xsettings(new XSettingsWatch(this)),
      m_gnome(GnomeInterfaceSettings::open(sources.gnomeSchemas, sources.gnomeBackend)),
      m_files(new QFileSystemWatcher(this)),
      m_configFolders(appearance_files::configFolders())
{
    connect(m_xsettings, &XSettingsWatch::changed, this, &DesktopAppearanceWatcher::reread);
    if (m_gnome)
        m_gnome->setOnChanged([this] { reread(); });
    connect(m_files, &QFileSystemWatcher::directoryChanged, this, &DesktopAppearanceWatcher::reread);
    connect(m_files, &QFileSystemWatcher::fileChanged, this, &DesktopAppearanceWatcher::reread);
    reread();
}

DesktopAppearanceWatcher::~DesktopAppearanceWatcher() = default;

bool DesktopAppearanceWatcher::isThemeInstalled(const std::string& name)
{
    const QString theme = QString::fromStdString(name);
    if (theme.isEmpty() || theme.contains(u'/'))
        return false;
    for (const QString& folder : QIcon::themeSearchPaths()) {
        if (QFileInfo::exists(folder + u'/' + theme + QStringLiteral("/index.theme")))
            return true;
    }
    return false;
}

void DesktopAppearanceWatcher::watchFiles()
{
    // A folder made after the start (the first time a GTK setting is saved) is watched
    // from the next change in its parent on.
    QStringList paths;
    const auto add = [&](const std::filesystem::path& path) {
        const QString name = QString::fromStdString(path.string());
        if (QFileInfo::exists(name) && !m_files->files().contains(name) && !m_files->directories().contains(name))
            paths << name;
    };
    for (const auto& folder : m_configFolders) {
        add(folder);
        add(folder / "gtk-3.0");
        add(folder / "gtk-4.0");
    }
    for (const auto& file : appearance_files::kdeFiles(m_configFolders))
        add(file);
    for (const auto& file : appearance_files::gtkFiles(m_configFolders))
        add(file);
    if (!paths.isEmpty())
        m_files->addPaths(paths);
}

void DesktopAppearanceWatcher::reread()
{
    watchFiles();
    const std::string desktop = currentDesktop();
    m_readings.qtPlatformTheme = readQtPlatformTheme();
    m_readings.xsettings = readXSettings(*m_xsettings);
    m_readings.gnome = m_gnome ? m_gnome->read(appearance_sources::isGnomeLike(desktop) ? GnomeDefaults::count
                                                                                        : GnomeDefaults::ignored)
                               : DesktopAppearance {};
    m_readings.kde = appearance_files::readKde(m_configFolders);
    m_readings.gtk = appearance_files::readGtk(m_configFolders);
    const DesktopAppearance chosen = appearance_sources::choose(m_readings, desktop, &isThemeInstalled);
    if (chosen == m_current)
        return;
    m_current = chosen;
    Q_EMIT changed();
}
