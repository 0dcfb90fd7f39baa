/*
 * Reads the icon theme and font family from GNOME's interface schema through GSettings and passes
 * on changes. open() looks the schema up before it creates a settings object, so a missing schema
 * ends in null. read() takes its keys through value(), which turns a missing key, a value nobody
 * set (with GnomeDefaults::ignored) or a wrong type into empty text. setOnChanged() connects one
 * signal handler, which the destructor removes.
 */
#include "platform/linux/GnomeInterfaceSettings.h"

#include "platform/linux/DesktopFontName.h"

#include <gio/gio.h>

namespace {

constexpr const char* interfaceSchema = "org.gnome.desktop.interface";
constexpr const char* iconThemeKey = "icon-theme";
constexpr const char* fontNameKey = "font-name";

} // namespace

std::unique_ptr<GnomeInterfaceSettings> GnomeInterfaceSettings::open(GSettingsSchemaSource* source,
                                                                     GSettingsBackend* backend)
{
    if (source == nullptr)
        source = g_settings_schema_source_get_default();
    if (source == nullptr)
        return nullptr;
    GSettingsSchema* schema = g_settings_schema_source_lookup(source, interfaceSchema, TRUE);
    if (schema == nullptr)
        return nullptr;
    // Both references pass to the new object, which releases them in its destructor.
    return std::unique_ptr<GnomeInterfaceSettings>(
        new GnomeInterfaceSettings(g_settings_new_full(schema, backend, nullptr), schema));
}

GnomeInterfaceSettings::GnomeInterfaceSettings(GSettings* settings, GSettingsSchema* schema)
    : m_settings(settings), m_schema(schema)
{
}

GnomeInterfaceSettings::~GnomeInterfaceSettings()
{
    // The handler carries a raw `this`, and GLib code may keep the settings object alive beyond
    // our own reference, so it is disconnected first.
    if (m_handler != 0)
        g_signal_handler_disconnect(m_settings, m_handler);
    g_object_unref(m_settings);
    g_settings_schema_unref(m_schema);
}

std::string GnomeInterfaceSettings::value(const char* key, GnomeDefaults defaults) const
{
    // Asking GSettings for a key the schema lacks aborts the process, so the key is checked first.
    if (!g_settings_schema_has_key(m_schema, key))
        return {};
    GVariant* value = defaults == GnomeDefaults::count ? g_settings_get_value(m_settings, key)
                                                       : g_settings_get_user_value(m_settings, key);
    if (value == nullptr)
        return {};
    std::string text;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
        text = g_variant_get_string(value, nullptr);
    g_variant_unref(value);
    return text;
}

DesktopAppearance GnomeInterfaceSettings::read(GnomeDefaults defaults) const
{
    return {.iconTheme = value(iconThemeKey, defaults),
            .fontFamily = desktop_font_name::familyOfPango(value(fontNameKey, defaults))};
}

void GnomeInterfaceSettings::setOnChanged(std::function<void()> onChanged)
{
    m_onChanged = std::move(onChanged);
    // A later call only swaps the callback; connecting again would run it twice per change.
    if (m_handler != 0)
        return;
    const auto changed = +[](GSettings*, const gchar*, gpointer self) {
        const auto* settings = static_cast<GnomeInterfaceSettings*>(self);
        if (settings->m_onChanged)
            settings->m_onChanged();
    };
    m_handler = g_signal_connect(m_settings, "changed", G_CALLBACK(changed), this);
    // GSettings tells of changes only to keys read since a handler was connected.
    (void)read(GnomeDefaults::count);
}
