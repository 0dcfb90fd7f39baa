/*
 * Checks the command that adds a toggle shortcut to GNOME's custom shortcuts: on which desktops it
 * runs, what it asks, and when it leaves the settings alone. FakeDialogs supplies the answers and
 * logs each dialog as text, while the fixture supplies settings that can be seeded and read back.
 * A run looks for a conflict first, then asks, and adds the shortcut after a yes.
 */
#include "shell/menus/GnomeShortcutCommand.h"

#include "../GnomeSettingsFixture.h"
#include "MenuTestSupport.h"
#include "localization/L.h"

#include <gtest/gtest.h>

namespace {

class GnomeShortcutCommandTest : public GnomeSettingsFixture {
protected:
    // The expected dialogs are English literals, so the language is fixed before a test builds a
    // command.
    GnomeShortcutCommandTest() { L::setLanguage(AppLanguage::en); }

    // The space in the program path makes the quoting visible in the stored command.
    GnomeShortcutCommand command() { return GnomeShortcutCommand(open(), "/opt/tile warden/tilewarden"); }

    menu_test::FakeDialogs dialogs;
};

// Written the way FakeDialogs logs a confirmation: message, informative text, then the two
// buttons. The missing "(Cancel default)" also states that it is not a destructive one.
const std::string confirmation =
    "confirm Add a keyboard shortcut to GNOME's settings? / Ctrl+Alt+Space will show and hide Tilewarden. You can "
    "change or remove it in Settings › Keyboard › Custom Shortcuts. [Add|Cancel]";

// The command is offered where GNOME's settings daemon runs its custom shortcuts: on
// GNOME and its flavours, which name it in the list, never because the schemas are there.
TEST(GnomeShortcutCommand, RunsOnlyWhereTheCurrentDesktopNamesGnome)
{
    struct Case {
        const char* currentDesktop;
        bool runs;
    };
    // The list is split at colons and an entry has to equal GNOME, whatever its case.
    // "GNOME-Classic:GNOME" passes through its second entry, while "GNOME-Classic" alone does not;
    // empty entries are skipped.
    const std::vector<Case> cases {
        {"GNOME", true},
        {"ubuntu:GNOME", true},
        {"GNOME-Classic:GNOME", true},
        {"gnome", true},
        {"Pop:GNOME:", true},
        {"KDE", false},
        {"XFCE", false},
        {"GNOME-Classic", false},
        {"GNOME-Flashback", false},
        {"X-GNOME", false},
        {"sway:wlroots", false},
        {"", false},
        {":", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GnomeShortcutCommand::runsOn(c.currentDesktop), c.runs) << '"' << c.currentDesktop << '"';
}

TEST_F(GnomeShortcutCommandTest, AddsTheToggleOnlyAfterTheUserConfirms)
{
    ASSERT_TRUE(compiled);
    GnomeShortcutCommand gnome = command();
    // No answer is queued, so FakeDialogs says no, and the settings must still hold no shortcut.
    EXPECT_FALSE(gnome.run(dialogs).has_value());
    EXPECT_FALSE(gnome.existing().has_value());

    dialogs.confirmAnswers = {true};
    const auto added = gnome.run(dialogs);
    ASSERT_TRUE(added.has_value());
    EXPECT_EQ(added->command, "'/opt/tile warden/tilewarden' --toggle");
    EXPECT_EQ(added->binding, "<Control><Alt>space");
    EXPECT_EQ(gnome.existing(), added);
    // The question appears twice, once for the refused run and once for the accepted one.
    EXPECT_EQ(dialogs.shown(), (std::vector<std::string> {confirmation, confirmation}));
}

TEST_F(GnomeShortcutCommandTest, NamesWhatHoldsTheKeysOrTheCommandAndChangesNothing)
{
    ASSERT_TRUE(compiled);
    struct Case {
        GnomeCustomShortcut::Binding holder;
        std::string said;
    };
    // The first holder has the same keys spelled differently: Primary is Control, and the order of
    // modifiers does not count. The second has other keys but the same command in double quotes,
    // so commands are matched by meaning, not by their text.
    const std::vector<Case> cases {
        {{prefix + "custom0/", "Screenshot", "flameshot gui", "<Alt><Primary>space"},
         "alert Ctrl+Alt+Space is already used by the custom shortcut “Screenshot”. Nothing was changed. / "
         "flameshot gui"},
        {{prefix + "custom0/", "Launcher", "\"/opt/tile warden/tilewarden\" --toggle", "<Super>space"},
         "alert GNOME's settings already have a custom shortcut for Tilewarden: “Launcher”. / "
         "\"/opt/tile warden/tilewarden\" --toggle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder.name);
        dialogs.log.clear();
        // A yes is waiting, so an unchanged list shows that the conflict stopped the run and not a
        // refused question.
        dialogs.confirmAnswers = {true};
        seed({c.holder});
        GnomeShortcutCommand gnome = command();
        EXPECT_FALSE(gnome.run(dialogs).has_value());
        EXPECT_EQ(dialogs.shown(), std::vector<std::string> {c.said});
        // The settings are opened anew, so the comparison reads what is stored.
        EXPECT_EQ(open().bindings(), std::vector<GnomeCustomShortcut::Binding> {c.holder});
    }
}

} // namespace
