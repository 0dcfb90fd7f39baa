#pragma once

#include "catalog/BackgroundTheme.h"
#include "localization/AppLanguage.h"

class PreferencesStore;

// The settings the launcher is drawn with, as the settings menu changes them. They are
// read from the preferences once and each is written back when it changes, under the
// keys of preference_keys; the language keeps its own key in the localization.
struct LauncherSettings {
    static constexpr long long defaultColumns = 7;
    static constexpr long long defaultRows = 5;

    long long columns = defaultColumns;
    long long rows = defaultRows;
    BackgroundTheme background = BackgroundTheme::blue;
    AppLanguage language = AppLanguage::system;

    // The stored settings; a missing or unusable value reads as its default, a grid count
    // outside the grid's bounds as the nearest bound. `language` is the one the interface
    // already speaks.
    static LauncherSettings read(const PreferencesStore& preferences, AppLanguage language);

    void storeColumns(PreferencesStore& preferences) const;
    void storeRows(PreferencesStore& preferences) const;
    void storeBackground(PreferencesStore& preferences) const;
};
