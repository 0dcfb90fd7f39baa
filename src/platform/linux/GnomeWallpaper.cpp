/*
 * Works out which picture, placement and colour the GNOME background settings show. find() runs
 * the steps in order: readSettings() fetches the raw texts through GSettings, fromSettings() turns
 * them into a wallpaper, and a picture ending in .xml is opened and replaced by the first picture
 * slideshowPicture() finds in it. Schemas are looked up before use and missing keys read as empty
 * text. A result with neither picture nor colour is reported as nothing.
 */
#include "platform/linux/GnomeWallpaper.h"

#include "platform/linux/SettingsText.h"

#include <QXmlStreamReader>

#include <gio/gio.h>

#include <memory>
#include <vector>

namespace gnome_wallpaper {

namespace {

constexpr const char* backgroundSchema = "org.gnome.desktop.background";
constexpr const char* interfaceSchema = "org.gnome.desktop.interface";

// Unknown or empty text ends in fill as well, and so does "none", for which fromSettings() leaves
// the picture out.
WallpaperPlacement placementFor(const std::string& options)
{
    if (options == "wallpaper")
        return WallpaperPlacement::tiled;
    if (options == "centered")
        return WallpaperPlacement::centred;
    if (options == "scaled")
        return WallpaperPlacement::fit;
    if (options == "stretched")
        return WallpaperPlacement::stretched;
    // "zoom", and "spanned", which on one screen is a zoom.
    return WallpaperPlacement::fill;
}

struct GObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using SettingsPointer = std::unique_ptr<GSettings, GObjectDeleter>;

struct SchemaDeleter {
    void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};
using SchemaPointer = std::unique_ptr<GSettingsSchema, SchemaDeleter>;

SchemaPointer lookUp(GSettingsSchemaSource* source, const char* id)
{
    // Looked up rather than opened by name: g_settings_new() aborts the process where
    // the schema is not installed, which on a desktop other than GNOME is common.
    if (source == nullptr)
        return nullptr;
    // TRUE lets the lookup go on to the parent sources, so a schema installed in another data
    // folder is found too.
    return SchemaPointer(g_settings_schema_source_lookup(source, id, TRUE));
}

// A null schema gives null settings, so a caller can chain lookUp() and open() and test only the
// result. The settings object holds its own reference to the schema.
SettingsPointer open(const SchemaPointer& schema, GSettingsBackend* backend)
{
    if (!schema)
        return nullptr;
    return SettingsPointer(g_settings_new_full(schema.get(), backend, nullptr));
}

std::string text(GSettings* settings, const SchemaPointer& schema, const char* key)
{
    // The order of the tests matters: null settings come with a null schema here, which must not
    // reach the key lookup. The key is checked because reading an unknown one aborts the process.
    if (settings == nullptr || !g_settings_schema_has_key(schema.get(), key))
        return {};
    gchar* value = g_settings_get_string(settings, key);
    std::string result = value != nullptr ? value : "";
    g_free(value);
    return result;
}

// Tells a value the user stored from a schema default: GSettings returns null for the user value
// when only the default applies. `settings` and `schema` must not be null, which readSettings()
// ensures by returning early.
bool userSet(GSettings* settings, const SchemaPointer& schema, const char* key)
{
    if (!g_settings_schema_has_key(schema.get(), key))
        return false;
    GVariant* value = g_settings_get_user_value(settings, key);
    if (value == nullptr)
        return false;
    g_variant_unref(value);
    return true;
}

std::filesystem::path resolved(const QString& name, const std::filesystem::path& folder)
{
    // Text in an XML element may carry line breaks and indentation around the name, hence the
    // trimming. With folder /usr/share/backgrounds, " a.jpg " becomes
    // /usr/share/backgrounds/a.jpg, while /home/a.jpg stays as it is.
    const std::filesystem::path path(name.trimmed().toStdString());
    return path.is_absolute() ? path : folder / path;
}

// A <file> element: either a name, or <size width= height=> elements, one per rendering.
std::optional<std::filesystem::path> readFileElement(QXmlStreamReader& xml, const std::filesystem::path& folder,
                                                     QSize screen)
{
    // Text may arrive in several pieces, so it is appended. It also gathers the white space
    // between <size> elements, which is why it is trimmed before it counts as a name.
    QString direct;
    std::vector<QSize> sizes;
    std::vector<QString> names;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::Characters) {
            direct += xml.text();
        } else if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("size")) {
            const auto attributes = xml.attributes();
            // `sizes` and `names` grow in step, so an index into one is valid for the other. A
            // missing or unreadable attribute gives 0.
            sizes.emplace_back(attributes.value(QLatin1String("width")).toInt(),
                               attributes.value(QLatin1String("height")).toInt());
            // This also consumes the end tag of <size>, so the names of the renderings never end
            // up in `direct`.
            names.push_back(xml.readElementText());
        } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("file")) {
            break;
        }
    }
    // A sized rendering goes before plain text. If the closest one has a blank name, the plain
    // text is tried next, not the second closest size.
    if (const auto index = desktop_wallpaper::closestSize(sizes, screen); index && !names[*index].trimmed().isEmpty())
        return resolved(names[*index], folder);
    if (!direct.trimmed().isEmpty())
        return resolved(direct, folder);
    return std::nullopt;
}

} // namespace

std::optional<DesktopWallpaper> fromSettings(const GnomeBackgroundSettings& settings)
{
    DesktopWallpaper wallpaper;
    wallpaper.placement = placementFor(settings.pictureOptions);
    wallpaper.colour = desktop_wallpaper::parseColour(settings.primaryColor);
    if (settings.pictureOptions != "none") {
        // The dark picture needs both the dark scheme and a dark URI; "prefer-dark" with an empty
        // dark URI still shows the light picture.
        const bool dark = settings.colorScheme == "prefer-dark" && !settings.pictureUriDark.empty();
        wallpaper.picture = desktop_wallpaper::localPath(dark ? settings.pictureUriDark : settings.pictureUri);
    }
    // A colour alone is a valid wallpaper, as with "none" and a readable primary colour.
    if (!wallpaper.picture && !wallpaper.colour)
        return std::nullopt;
    return wallpaper;
}

std::optional<std::filesystem::path> slideshowPicture(std::string_view text, const std::filesystem::path& folder,
                                                      QSize screen)
{
    QXmlStreamReader xml(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    // The first picture shown: a <static> one, or the start of a <transition>.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("file"))
            return readFileElement(xml, folder, screen);
        if (xml.name() == QLatin1String("from")) {
            const QString name = xml.readElementText();
            if (!name.trimmed().isEmpty())
                return resolved(name, folder);
        }
    }
    return std::nullopt;
}

std::optional<GnomeBackgroundSettings> readSettings(GSettingsSchemaSource* source, GSettingsBackend* backend,
                                                    GnomeDefaults defaults)
{
    if (source == nullptr)
        source = g_settings_schema_source_get_default();
    const SchemaPointer background = lookUp(source, backgroundSchema);
    const SettingsPointer settings = open(background, backend);
    if (!settings)
        return std::nullopt;
    // One of the two pictures is enough. A user who changed only the colour or the placement
    // counts as having set no picture, and gets nothing here.
    if (defaults == GnomeDefaults::ignored && !userSet(settings.get(), background, "picture-uri")
        && !userSet(settings.get(), background, "picture-uri-dark"))
        return std::nullopt;
    GnomeBackgroundSettings values;
    values.pictureUri = text(settings.get(), background, "picture-uri");
    values.pictureUriDark = text(settings.get(), background, "picture-uri-dark");
    values.pictureOptions = text(settings.get(), background, "picture-options");
    values.primaryColor = text(settings.get(), background, "primary-color");
    // The interface schema is optional: without it the colour scheme stays empty, and
    // fromSettings() takes the light picture.
    const SchemaPointer appearance = lookUp(source, interfaceSchema);
    const SettingsPointer interfaceSettings = open(appearance, backend);
    values.colorScheme = text(interfaceSettings.get(), appearance, "color-scheme");
    return values;
}

std::optional<DesktopWallpaper> find(QSize screen, GnomeDefaults defaults, GSettingsSchemaSource* source,
                                     GSettingsBackend* backend)
{
    const auto settings = readSettings(source, backend, defaults);
    if (!settings)
        return std::nullopt;
    auto wallpaper = fromSettings(*settings);
    // Nothing to open: there is no wallpaper, only a colour, or a picture that is shown as it is.
    if (!wallpaper || !wallpaper->picture || wallpaper->picture->extension() != ".xml")
        return wallpaper;
    const auto xml = settings_text::read(*wallpaper->picture);
    // A slideshow that cannot be read shows nothing but the colour.
    wallpaper->picture = xml ? slideshowPicture(*xml, wallpaper->picture->parent_path(), screen) : std::nullopt;
    // The slideshow may have yielded no picture, so the test made in fromSettings() has to be
    // repeated.
    if (!wallpaper->picture && !wallpaper->colour)
        return std::nullopt;
    return wallpaper;
}

} // namespace gnome_wallpaper
