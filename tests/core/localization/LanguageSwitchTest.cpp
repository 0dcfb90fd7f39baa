#include "localization/L.h"

#include "LocalizationTestSupport.h"
#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

using localization_test::FakePreferences;
using localization_test::ScopedLocale;
using localization_test::ScopedTableLanguage;

namespace {

// What observers of the language change saw. Observers live as long as the process, so
// this one is registered once and only counts.
struct Announcements {
    int count = 0;
    std::string titleWhenPosted;
};

Announcements& announcements()
{
    static Announcements seen;
    [[maybe_unused]] static const bool observing = [] {
        NotificationCenter::shared().observe(std::string(tilewardenLanguageDidChange), [] {
            ++seen.count;
            seen.titleWhenPosted = L::chooseLanguage();
        });
        return true;
    }();
    return seen;
}

class LanguageSwitch : public ::testing::Test {
protected:
    FakePreferences preferences;
    ScopedLocale locale {"", "fr_FR.UTF-8"};

private:
    ScopedTableLanguage m_restoreLanguage;
};

} // namespace

TEST_F(LanguageSwitch, StoresAppliesAndAnnouncesOnceWithTheNewTextsInPlace)
{
    L::setLanguage(AppLanguage::system);
    EXPECT_EQ(L::chooseLanguage(), "Choisissez votre langue");
    const int before = announcements().count;

    L::switchLanguage(AppLanguage::de, preferences);

    EXPECT_EQ(announcements().count, before + 1);
    EXPECT_EQ(announcements().titleWhenPosted, "Wähle deine Sprache");
    EXPECT_EQ(L::language(), AppLanguage::de);
    EXPECT_EQ(L::continueLabel(), "Weiter");
    EXPECT_EQ(preferences.text("appLanguage"), "de");
    EXPECT_EQ(preferences.texts("AppleLanguages"), std::vector<std::string> {"de"});
}

TEST_F(LanguageSwitch, ChoosingSystemStoresItsNameAndRemovesTheOverride)
{
    L::switchLanguage(AppLanguage::zh, preferences);
    EXPECT_EQ(preferences.texts("AppleLanguages"), std::vector<std::string> {"zh-Hans"});
    const int before = announcements().count;

    L::switchLanguage(AppLanguage::system, preferences);

    EXPECT_EQ(announcements().count, before + 1);
    EXPECT_EQ(announcements().titleWhenPosted, "Choisissez votre langue");
    EXPECT_EQ(preferences.text("appLanguage"), "system");
    EXPECT_FALSE(preferences.values.contains("AppleLanguages"));
}

TEST_F(LanguageSwitch, PickingTheCurrentLanguageAgainStillStoresAndAnnounces)
{
    L::switchLanguage(AppLanguage::ja, preferences);
    preferences.values.clear();
    const int before = announcements().count;

    L::switchLanguage(AppLanguage::ja, preferences);

    EXPECT_EQ(announcements().count, before + 1);
    EXPECT_EQ(preferences.text("appLanguage"), "ja");
    EXPECT_EQ(preferences.texts("AppleLanguages"), std::vector<std::string> {"ja"});
}

TEST_F(LanguageSwitch, TheStoredLanguageIsNotReadBackOnceTheTableAnswers)
{
    L::switchLanguage(AppLanguage::it, preferences);
    preferences.setText("appLanguage", "es");
    L::initialiseLanguage(preferences);
    EXPECT_EQ(L::language(), AppLanguage::it);
    EXPECT_EQ(L::newFolder(), "Nuovo gruppo");
}
