#include "platform/qt/DesktopIcons.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QXmlStreamReader>

#include <glib.h>

#include <memory>
#include <unordered_map>

namespace {

QString environment(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

QStringList dataDirs()
{
    return environment("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")).split(u':', Qt::SkipEmptyParts);
}

bool isUsable(const QIcon& icon)
{
    return !icon.isNull() && !icon.availableSizes().isEmpty();
}

// The last resort when the theme has no generic application icon either: a plain
// rounded tile, so that every application still shows something.
QIcon paintedGenericIcon()
{
    QPixmap picture(256, 256);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(120, 130, 150));
    painter.drawRoundedRect(QRectF(24, 24, 208, 208), 44, 44);
    painter.setBrush(QColor(235, 238, 244));
    painter.drawRoundedRect(QRectF(72, 72, 112, 112), 20, 20);
    painter.end();
    return QIcon(picture);
}

class Fetcher {
public:
    QIcon operator()(const std::string& path)
    {
        const QString file = QString::fromStdString(path);
        QIcon icon;
        if (file.endsWith(QLatin1String(".app")))
            icon = fromFile(QString::fromStdString(desktop_icons::iconFileOfBundle(path)));
        else
            icon = named(QString::fromStdString(desktop_icons::iconNameOfEntry(path)));
        return isUsable(icon) ? icon : generic();
    }

private:
    QIcon named(const QString& name)
    {
        if (name.isEmpty())
            return {};
        if (QDir::isAbsolutePath(name))
            return fromFile(name);
        const std::string key = name.toStdString();
        if (const auto found = m_byName.find(key); found != m_byName.end())
            return found->second;
        QIcon icon = lookUp(name);
        m_byName.emplace(key, icon);
        return icon;
    }

    static QIcon lookUp(const QString& name)
    {
        // Old entries name a file in a pixmaps folder, extension included.
        QString bare = name;
        for (const char* extension : {".png", ".svg", ".svgz", ".xpm"}) {
            if (bare.endsWith(QLatin1String(extension))) {
                bare.chop(static_cast<int>(qstrlen(extension)));
                break;
            }
        }
        if (QIcon::hasThemeIcon(bare)) {
            QIcon icon = QIcon::fromTheme(bare);
            if (isUsable(icon))
                return icon;
        }
        for (const QString& folder : QIcon::fallbackSearchPaths()) {
            for (const QString& candidate : {name, bare + ".png", bare + ".svg", bare + ".xpm"}) {
                const QString file = folder + u'/' + candidate;
                if (QFileInfo(file).isFile()) {
                    QIcon icon(file);
                    if (isUsable(icon))
                        return icon;
                }
            }
        }
        return {};
    }

    static QIcon fromFile(const QString& file)
    {
        if (file.isEmpty() || !QFileInfo(file).isFile())
            return {};
        QIcon icon(file);
        return isUsable(icon) ? icon : QIcon();
    }

    QIcon generic()
    {
        if (m_generic.isNull()) {
            m_generic = lookUp(QStringLiteral("application-x-executable"));
            if (!isUsable(m_generic))
                m_generic = paintedGenericIcon();
        }
        return m_generic;
    }

    std::unordered_map<std::string, QIcon> m_byName; // a null icon: not in the theme
    QIcon m_generic;
};

// CFBundleIconFile from an XML property list; binary lists are not read here.
QString iconFileKey(const QString& plist)
{
    QFile file(plist);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader xml(&file);
    bool next = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("key")) {
            next = xml.readElementText() == QLatin1String("CFBundleIconFile");
        } else if (next) {
            return xml.name() == QLatin1String("string") ? xml.readElementText().trimmed() : QString();
        }
    }
    return {};
}

} // namespace

namespace desktop_icons {

void setUpTheme()
{
    const QString home = QDir::homePath();
    QStringList themes;
    const auto add = [](QStringList& list, const QString& folder) {
        if (!folder.isEmpty() && !list.contains(folder))
            list << folder;
    };
    add(themes, environment("XDG_DATA_HOME", home + QStringLiteral("/.local/share")) + QStringLiteral("/icons"));
    add(themes, home + QStringLiteral("/.icons"));
    for (const QString& dir : dataDirs())
        add(themes, dir + QStringLiteral("/icons"));
    for (const QString& folder : QIcon::themeSearchPaths())
        add(themes, folder);
    QIcon::setThemeSearchPaths(themes);

    QStringList pixmaps;
    for (const QString& dir : dataDirs())
        add(pixmaps, dir + QStringLiteral("/pixmaps"));
    add(pixmaps, QStringLiteral("/usr/share/pixmaps"));
    for (const QString& folder : QIcon::fallbackSearchPaths())
        add(pixmaps, folder);
    QIcon::setFallbackSearchPaths(pixmaps);

    const QString current = QIcon::themeName();
    if (current.isEmpty() || current == QLatin1String("hicolor")) {
        bool adwaita = false;
        for (const QString& folder : themes)
            adwaita = adwaita || QFileInfo::exists(folder + QStringLiteral("/Adwaita/index.theme"));
        QIcon::setThemeName(adwaita ? QStringLiteral("Adwaita") : QStringLiteral("hicolor"));
    }
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

IconCache<QIcon>::Fetch makeFetch()
{
    auto fetcher = std::make_shared<Fetcher>();
    return [fetcher](const std::string& path) { return (*fetcher)(path); };
}

void installShared()
{
    setUpTheme();
    IconCache<QIcon>::shared().setFetch(makeFetch());
}

std::string iconNameOfEntry(const std::string& desktopEntryPath)
{
    GKeyFile* file = g_key_file_new();
    std::string name;
    if (g_key_file_load_from_file(file, desktopEntryPath.c_str(), G_KEY_FILE_NONE, nullptr)) {
        if (gchar* value = g_key_file_get_string(file, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_ICON, nullptr)) {
            name = g_strstrip(value);
            g_free(value);
        }
    }
    g_key_file_free(file);
    return name;
}

std::string iconFileOfBundle(const std::string& bundlePath)
{
    const QString bundle = QString::fromStdString(bundlePath);
    const QDir resources(bundle + QStringLiteral("/Contents/Resources"));
    QStringList candidates;
    QString named = iconFileKey(bundle + QStringLiteral("/Contents/Info.plist"));
    if (!named.isEmpty()) {
        if (QFileInfo(named).suffix().isEmpty())
            named += QStringLiteral(".icns");
        candidates << named;
    }
    candidates << QStringLiteral("AppIcon.icns");
    candidates << resources.entryList({QStringLiteral("*.icns")}, QDir::Files, QDir::Name);
    for (const QString& candidate : candidates) {
        const QString file = resources.filePath(candidate);
        if (QFileInfo(file).isFile())
            return file.toStdString();
    }
    return {};
}

} // namespace desktop_icons
