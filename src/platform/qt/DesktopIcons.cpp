#include "platform/qt/DesktopIcons.h"

#include "platform/qt/ThemeIconEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QXmlStreamReader>

#include <glib.h>

#include <memory>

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

// Qt's SVG engine draws at any size, and so lists no sizes.
bool isScalable(const QString& file)
{
    for (const char* extension : {".svg", ".svgz", ".svg.gz"}) {
        if (file.endsWith(QLatin1String(extension), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

constexpr int pixmapCacheKilobytes = 1024;

bool hasPictures(const QIcon& icon)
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

// A file's icon, or a null one when it cannot be drawn.
QIcon fromFile(const QString& file)
{
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return {};
    QIcon icon(file);
    if (icon.isNull())
        return {};
    return isScalable(file) || hasPictures(icon) ? icon : QIcon();
}

QIcon lookUp(const QString& name, desktop_icons::IconSource* source = nullptr)
{
    // Old entries name a file in a pixmaps folder, extension included.
    QString bare = name;
    for (const char* extension : {".png", ".svg", ".svgz", ".xpm"}) {
        if (bare.endsWith(QLatin1String(extension))) {
            bare.chop(static_cast<int>(qstrlen(extension)));
            break;
        }
    }
    // One look-up, drawn from by the icon and asked which file it draws (fileDrawnAt).
    // Only the name itself counts, not the shorter names Qt tries after it ("a-b", then
    // "a"). Qt finds files of the pixmaps folders too, SVG files among them as an icon
    // that lists no sizes: those are read below, through the SVG engine.
    auto theme = std::make_shared<QThemeIconInfo>(QIconLoader::instance()->loadIcon(bare));
    if (theme->iconName == bare && !theme->entries.empty()) {
        QIcon icon(new ThemeIconEngine(theme));
        if (hasPictures(icon)) {
            if (source != nullptr)
                *source = {.theme = std::move(theme), .file = {}};
            return icon;
        }
    }
    for (const QString& folder : QIcon::fallbackSearchPaths()) {
        for (const QString& candidate : {name, bare + ".png", bare + ".svg", bare + ".xpm"}) {
            QIcon icon = fromFile(folder + u'/' + candidate);
            if (!icon.isNull()) {
                if (source != nullptr)
                    *source = {.theme = {}, .file = folder + u'/' + candidate};
                return icon;
            }
        }
    }
    return {};
}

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

QIcon Fetcher::operator()(const std::string& path)
{
    const QString file = QString::fromStdString(path);
    QIcon icon;
    IconSource source;
    if (file.endsWith(QLatin1String(".app"))) {
        source.file = QString::fromStdString(iconFileOfBundle(path));
        icon = fromFile(source.file);
    } else {
        icon = named(QString::fromStdString(iconNameOfEntry(path)), source);
    }
    if (icon.isNull()) {
        icon = generic();
        source = m_genericSource;
    }
    m_sourceOf.insert_or_assign(path, source);
    return icon;
}

std::optional<std::string> Fetcher::fileDrawnAt(const std::string& path, QSize size) const
{
    const auto found = m_sourceOf.find(path);
    if (found == m_sourceOf.end())
        return std::nullopt;
    const IconSource& source = found->second;
    if (!source.file.isEmpty())
        return source.file.toStdString();
    if (source.theme == nullptr)
        return std::nullopt; // the painted stand-in
    const QString file = ThemeIconEngine::fileFor(*source.theme, size);
    if (file.isEmpty())
        return std::nullopt;
    return file.toStdString();
}

void Fetcher::forget()
{
    m_byName.clear();
    m_sourceOf.clear();
    m_generic = QIcon();
    m_genericSource = {};
    // Qt keeps what it read of the themes, their folders and each icon's files, until the
    // search path is set; setting the same one again makes it read them afresh.
    QIcon::setThemeSearchPaths(QIcon::themeSearchPaths());
    // Decoded files are kept by name, modification second and size: a file replaced
    // within a second by one of the same size would otherwise come back.
    QPixmapCache::clear();
}

QIcon Fetcher::named(const QString& name, IconSource& source)
{
    if (name.isEmpty())
        return {};
    if (QDir::isAbsolutePath(name)) {
        source.file = name;
        return fromFile(name);
    }
    const std::string key = name.toStdString();
    if (const auto found = m_byName.find(key); found != m_byName.end()) {
        source = found->second.source;
        return found->second.icon;
    }
    QIcon icon = lookUp(name, &source);
    m_byName.emplace(key, Found {icon, source});
    return icon;
}

QIcon Fetcher::generic()
{
    if (m_generic.isNull()) {
        m_generic = lookUp(QStringLiteral("application-x-executable"), &m_genericSource);
        if (m_generic.isNull())
            m_generic = paintedGenericIcon();
    }
    return m_generic;
}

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

namespace {

std::weak_ptr<Fetcher>& sharedFetcher()
{
    static std::weak_ptr<Fetcher> fetcher;
    return fetcher;
}

} // namespace

std::optional<std::string> fileDrawnAt(const std::string& path, QSize size)
{
    const auto fetcher = sharedFetcher().lock();
    return fetcher ? fetcher->fileDrawnAt(path, size) : std::nullopt;
}

void installShared()
{
    setUpTheme();
    // Qt's icon engines keep every picture they draw in the pixmap cache, but each icon
    // is drawn once, fitted and kept by the views: those copies are never used again.
    // The cache stays large enough for the style's own pictures.
    QPixmapCache::setCacheLimit(pixmapCacheKilobytes);
    auto fetcher = std::make_shared<Fetcher>();
    sharedFetcher() = fetcher;
    IconCache<QIcon>::shared().setFetch([fetcher](const std::string& path) { return (*fetcher)(path); },
                                        [fetcher] { fetcher->forget(); });
}

void useTheme(const QString& name)
{
    if (name.isEmpty() || name == QIcon::themeName())
        return;
    QIcon::setThemeName(name);
    IconCache<QIcon>::shared().removeImages();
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
