/*
 * Checks the items about the toggle shortcut in the two menus that carry them, the tray's and the
 * launcher's. One table of shortcut states, with the text and keys expected for each, drives both
 * tests: the tray menu is compared at its start, the launcher menu at its end. The shortcut is
 * asked for through a closure at each build, so the state can change between builds while the
 * controller or settings object stays the same. A last test appends the items directly to read
 * them in German.
 */
#include "shell/menus/ToggleShortcutItems.h"

#include "MenuTestSupport.h"
#include "catalog/MemoryPreferencesStore.h"
#include "localization/L.h"
#include "shell/menus/SettingsMenu.h"
#include "shell/menus/VisibilityController.h"
#include "support/ModelFixture.h"
#include "support/VirtualMainQueue.h"

#include <QMenu>

#include <gtest/gtest.h>

namespace {

using menu_test::choose;
using menu_test::describe;
using menu_test::find;

const QKeySequence ctrlAltSpace(Qt::CTRL | Qt::ALT | Qt::Key_Space);

struct Case {
    const char* name;
    ToggleShortcut shortcut;
    // The start of the tray menu, up to its first separator.
    std::string items;
    QKeySequence keys;
};

// A state without any key, but with a desktop that can be given one; this is the state that offers
// the extra item.
ToggleShortcut noneWithGnome()
{
    ToggleShortcut shortcut;
    shortcut.canAddToDesktop = true;
    return shortcut;
}

// The "(off)" comes from describe(): the hint is a disabled item, there to be read and not chosen.
const std::string hint = "Set a shortcut for `tilewarden --toggle` in your desktop's keyboard settings(off)";

// Must stay below ctrlAltSpace and hint, since objects at namespace scope in one source file are
// initialised in the order of their definitions. Portal text that Qt can parse becomes a real key
// sequence; other words are put after a tab, where Qt menus show the shortcut column, and the
// sequence stays empty.
const std::vector<Case> cases {
    {"grabbed on X11", ToggleShortcut::x11(ctrlAltSpace), "Shortcut", ctrlAltSpace},
    {"bound in GNOME", ToggleShortcut::desktop(ctrlAltSpace), "Shortcut", ctrlAltSpace},
    {"portal, keys Qt reads", ToggleShortcut::portal(QStringLiteral("Ctrl+Alt+Space")), "Shortcut", ctrlAltSpace},
    {"portal, the desktop's words", ToggleShortcut::portal(QStringLiteral("Press Super+T")), "Shortcut\tPress Super+T",
     {}},
    {"portal, no words", ToggleShortcut::portal({}), "Shortcut", {}},
    {"no key", ToggleShortcut {}, "Shortcut | " + hint, {}},
    {"no key, GNOME at hand", noneWithGnome(), "Shortcut | " + hint + " | Add Shortcut to GNOME Settings…", {}},
};

class ToggleShortcutItemsTest : public ModelFixture {
protected:
    ToggleShortcutItemsTest() { L::setLanguage(AppLanguage::en); }
    // Puts English back even when the German test fails, as the language is shared by the process.
    ~ToggleShortcutItemsTest() override { L::setLanguage(AppLanguage::en); }
};

TEST_F(ToggleShortcutItemsTest, TheTrayMenuShowsTheKeyThatWorksOrHowToBindOne)
{
    MemoryPreferencesStore store;
    VirtualMainQueue mainQueue;
    VisibilityController visibility(store, mainQueue);
    int additions = 0;
    visibility.addDesktopShortcut = [&] { ++additions; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        visibility.toggleShortcut = [&] { return c.shortcut; };
        QMenu menu;
        visibility.buildTrayMenu(&menu);
        const std::string text = describe(menu);
        // Cuts the text at the first separator, which leaves the shortcut items alone and keeps
        // the rest of the tray menu out of this test.
        EXPECT_EQ(text.substr(0, text.find(" | - | ")), c.items);
        EXPECT_EQ(menu.actions().front()->shortcut(), c.keys);
        if (c.shortcut.canAddToDesktop)
            choose(menu, "Add Shortcut to GNOME Settings…");
    }
    // Only the last case offers the item, so one addition shows that it ran its closure exactly
    // once.
    EXPECT_EQ(additions, 1);
}

TEST_F(ToggleShortcutItemsTest, TheLauncherMenuFollowsTheShortcutEachTimeItIsBuilt)
{
    makeModel();
    menu_test::FakeDialogs dialogs;
    SettingsMenu settings(model(), dialogs);
    ToggleShortcut current;
    // Refers to the variable and does not copy it, so assigning current in the loop is enough for
    // the next menu.
    settings.toggleShortcut = [&] { return current; };
    int additions = 0;
    settings.addDesktopShortcut = [&] { ++additions; };
    // As in a build with an update feed.
    settings.checkForUpdates = [] { };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        current = c.shortcut;
        QMenu menu;
        settings.buildMenu(&menu);
        const std::string text = describe(menu);
        // With no visibility items set, the shortcut follows the update check directly, without a
        // separator between them.
        const std::string tail = " | Check for Updates… | " + c.items + " | - | Quit Tilewarden";
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
        if (c.shortcut.canAddToDesktop)
            choose(menu, "Add Shortcut to GNOME Settings…");
    }
    EXPECT_EQ(additions, 1);
}

TEST_F(ToggleShortcutItemsTest, TheHintSpeaksTheMenusLanguage)
{
    L::setLanguage(AppLanguage::de);
    QMenu menu;
    // Only the wording matters here, so both commands do nothing.
    toggle_shortcut_items::append(&menu, noneWithGnome(), [] { }, [] { });
    EXPECT_EQ(describe(menu),
              "Kurzbefehl | Legen Sie in den Tastatureinstellungen Ihrer Arbeitsumgebung ein Tastenkürzel für "
              "`tilewarden --toggle` fest(off) | Tastenkürzel zu den GNOME-Einstellungen hinzufügen…");
}

} // namespace
