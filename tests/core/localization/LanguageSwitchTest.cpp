/*
 * Switches the language of the string table through L::switchLanguage and checks the three effects
 * together: the table answers in the new language, the choice is stored in the preferences, and
 * observers are told once. The fixture's observer records what it sees during the announcement
 * itself, which proves that the new texts are in place by then. The table's language is shared by
 * the whole process, so the fixture puts it back after each test.
 */
#include "localization/L.h"

#include "LocalizationTestSupport.h"

#include <gtest/gtest.h>

using localization_test::FakePreferences;
using localization_test::ScopedLocale;
using localization_test::ScopedTableLanguage;

namespace {

// What an observer of the language switch saw, from the test's start to its end.
struct Announcements {
    int count = 0;
    std::string titleWhenPosted;
    AppLanguage language = AppLanguage::system;
};

// The order of the members matters. They are destroyed in reverse: the table's language is
// restored first, then the subscription ends, and only then does the record go that the callback
// writes to.
class LanguageSwitch : public ::testing::Test {
protected:
    FakePreferences preferences;
    ScopedLocale locale {"", "fr_FR.UTF-8"};
    Announcements announcements;
    Subscription observing = L::observeLanguageSwitch([this](AppLanguage language) {
        ++announcements.count;
        // Looks up a text from inside the callback; a lookup after the switch could not tell
        // whether the table changed before or after the announcement.
        announcements.titleWhenPosted = L::chooseLanguage();
        announcements.language = language;
    });

private:
    ScopedTableLanguage m_restoreLanguage;
};

} // namespace

TEST_F(LanguageSwitch, StoresAppliesAndAnnouncesOnceWithTheNewTextsInPlace)
{
    L::setLanguage(AppLanguage::system);
    EXPECT_EQ(L::chooseLanguage(), "Choisissez votre langue");
    // Counts are compared with a baseline, so announcements made during the preparation do not
    // matter.
    const int before = announcements.count;

    L::switchLanguage(AppLanguage::de, preferences);

    EXPECT_EQ(announcements.count, before + 1);
    EXPECT_EQ(announcements.titleWhenPosted, "Wählen Sie Ihre Sprache");
    EXPECT_EQ(announcements.language, AppLanguage::de);
    EXPECT_EQ(L::language(), AppLanguage::de);
    EXPECT_EQ(L::continueLabel(), "Weiter");
    EXPECT_EQ(preferences.text("appLanguage"), "de");
    EXPECT_EQ(preferences.texts("AppleLanguages"), std::vector<std::string> {"de"});
}

TEST_F(LanguageSwitch, ChoosingSystemStoresItsNameAndRemovesTheOverride)
{
    L::switchLanguage(AppLanguage::zh, preferences);
    EXPECT_EQ(preferences.texts("AppleLanguages"), std::vector<std::string> {"zh-Hans"});
    const int before = announcements.count;

    L::switchLanguage(AppLanguage::system, preferences);

    EXPECT_EQ(announcements.count, before + 1);
    EXPECT_EQ(announcements.titleWhenPosted, "Choisissez votre langue");
    EXPECT_EQ(announcements.language, AppLanguage::system);
    EXPECT_EQ(preferences.text("appLanguage"), "system");
    EXPECT_FALSE(preferences.values.contains("AppleLanguages"));
}

TEST_F(LanguageSwitch, PickingTheCurrentLanguageAgainStillStoresAndAnnounces)
{
    L::switchLanguage(AppLanguage::ja, preferences);
    // Emptied so that the values found below can only come from the second switch.
    preferences.values.clear();
    const int before = announcements.count;

    L::switchLanguage(AppLanguage::ja, preferences);

    EXPECT_EQ(announcements.count, before + 1);
    EXPECT_EQ(preferences.text("appLanguage"), "ja");
    EXPECT_EQ(preferences.texts("AppleLanguages"), std::vector<std::string> {"ja"});
}

TEST_F(LanguageSwitch, TheStoredLanguageIsNotReadBackOnceTheTableAnswers)
{
    L::switchLanguage(AppLanguage::it, preferences);
    // Stores a language that differs from the table's, so that reading it back would show as
    // Spanish.
    preferences.setText("appLanguage", "es");
    L::initialiseLanguage(preferences);
    EXPECT_EQ(L::language(), AppLanguage::it);
    EXPECT_EQ(L::newFolder(), "Nuovo gruppo");
}
