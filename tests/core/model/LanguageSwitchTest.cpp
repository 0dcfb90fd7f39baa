/*
 * Switches a model to German and back, checking the folder text and the stored language code; the
 * notifications are compared before the switch back can add to them.
 */
#include "support/ModelFixture.h"

#include "localization/L.h"

using layout_text::apps;

TEST_F(ModelFixture, SwitchingTheLanguageChangesTextsStoresItAndNotifies)
{
    installed = apps("a");
    makeModel();
    std::vector<AppLanguage> notified;
    const Subscription observing = L::observeLanguageSwitch([&](AppLanguage language) { notified.push_back(language); });
    model().setLanguage(AppLanguage::de);
    EXPECT_EQ(L::newFolder(), "Neuer Ordner");
    EXPECT_EQ(preferences.text("appLanguage"), "de");
    EXPECT_EQ(notified, std::vector<AppLanguage> {AppLanguage::de});
    model().setLanguage(AppLanguage::en);
    EXPECT_EQ(L::newFolder(), "New Folder");
}
