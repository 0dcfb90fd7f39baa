/*
 * Decides from stored preferences whether the language step is due; complete() leaves the keys so
 * that the next shouldShow() answers false.
 */
#include "views/FirstLaunchLanguage.h"

#include "platform/PreferencesStore.h"

namespace FirstLaunchLanguage {

bool shouldShow(const PreferencesStore& preferences)
{
    // Tested first, so it brings back a step already finished.
    if (preferences.boolean("showLanguageStep").value_or(false))
        return true;
    if (preferences.boolean("languageStepShown").value_or(false))
        return false;
    return !preferences.text("appLanguage").has_value();
}

void complete(PreferencesStore& preferences)
{
    preferences.setBoolean("languageStepShown", true);
    preferences.remove("showLanguageStep");
}

} // namespace FirstLaunchLanguage
