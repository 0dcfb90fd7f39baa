#include "support/ModelFixture.h"

#include "localization/L.h"
#include "platform/NotificationCenter.h"

using layout_text::apps;

TEST_F(ModelFixture, SwitchingTheLanguageChangesTextsStoresItAndNotifies)
{
    installed = apps("a");
    makeModel();
    static int notified = 0;
    static bool registered = false;
    if (!registered) {
        NotificationCenter::shared().observe(std::string(tilewardenLanguageDidChange), [] { ++notified; });
        registered = true;
    }
    const int before = notified;
    model().setLanguage(AppLanguage::de);
    EXPECT_EQ(L::newFolder(), "Neuer Ordner");
    EXPECT_EQ(preferences.text("appLanguage"), "de");
    EXPECT_EQ(notified, before + 1);
    model().setLanguage(AppLanguage::en);
    EXPECT_EQ(L::newFolder(), "New Folder");
}
