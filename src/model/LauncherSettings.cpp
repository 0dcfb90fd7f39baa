/*
 * Carries the launcher's settings between their struct and the preferences store. read() fills a
 * fresh struct and checks each stored value on the way in, while each store method writes a single
 * field under the key that read() takes it from, so saving one setting leaves the other keys
 * alone.
 */
#include "model/LauncherSettings.h"

#include "model/GridBounds.h"
#include "model/PreferenceKeys.h"
#include "platform/PreferencesStore.h"

namespace {

// Grid settings below 1 cannot come from the program itself; fall back to the default.
// Others are brought within the grid's bounds by `bounded`.
long long gridSetting(const PreferencesStore& preferences, std::string_view key, long long fallback,
                      long long (*bounded)(long long))
{
    // An absent key and a count such as 0 or -3 both end in the fallback, which is returned as it
    // is, without passing through `bounded`.
    const auto value = preferences.integer(key);
    return value && *value >= 1 ? bounded(*value) : fallback;
}

} // namespace

LauncherSettings LauncherSettings::read(const PreferencesStore& preferences, AppLanguage language)
{
    LauncherSettings settings;
    settings.language = language;
    settings.columns = gridSetting(preferences, preference_keys::gridColumns, defaultColumns, grid_bounds::columns);
    settings.rows = gridSetting(preferences, preference_keys::gridRows, defaultRows, grid_bounds::rows);
    const auto theme = preferences.text(preference_keys::backgroundTheme);
    // Blue covers two cases: no stored text, and a text that backgroundThemeFrom() does not
    // recognise.
    settings.background = theme ? backgroundThemeFrom(*theme).value_or(BackgroundTheme::blue) : BackgroundTheme::blue;
    return settings;
}

void LauncherSettings::storeColumns(PreferencesStore& preferences) const
{
    preferences.setInteger(preference_keys::gridColumns, columns);
}

void LauncherSettings::storeRows(PreferencesStore& preferences) const
{
    preferences.setInteger(preference_keys::gridRows, rows);
}

void LauncherSettings::storeBackground(PreferencesStore& preferences) const
{
    preferences.setText(preference_keys::backgroundTheme, rawValue(background));
}
