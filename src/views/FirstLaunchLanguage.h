#pragma once

class PreferencesStore;

// Whether the first-launch language step is due, and what finishing it writes.
namespace FirstLaunchLanguage {

// True when "showLanguageStep" is true; otherwise false once "languageStepShown" is
// true or a language was chosen before ("appLanguage" holds a text); true otherwise.
// A value that is absent or of another type reads as false.
bool shouldShow(const PreferencesStore& preferences);

// Continue was pressed: stores true under "languageStepShown" and removes
// "showLanguageStep". No language is stored.
void complete(PreferencesStore& preferences);

} // namespace FirstLaunchLanguage
