/*
 * Checks where GnomeCustomShortcut puts a new shortcut, what it refuses and how it quotes the
 * command. The settings tests write existing shortcuts with seed(), reach the same backend through
 * open() and offer the toggle from ours(). taken() names the clash, and add() has to agree with
 * it.
 */
#include "platform/linux/GnomeCustomShortcut.h"

#include "GnomeSettingsFixture.h"

#include <gtest/gtest.h>

namespace {

using Binding = GnomeCustomShortcut::Binding;
using Reason = GnomeCustomShortcut::Taken::Reason;

using GnomeCustomShortcutTest = GnomeSettingsFixture;

TEST_F(GnomeCustomShortcutTest, AddsAtTheFirstFreePathAfterTheExistingEntries)
{
    // Without compiled schemas seed() and open() have nothing to look up, so the test must stop
    // here.
    ASSERT_TRUE(compiled);
    const std::vector<Binding> existing {
        {prefix + "custom0/", "Terminal", "gnome-terminal", "<Super>t"},
        {prefix + "custom2/", "Files", "nautilus", "<Super>e"},
    };
    seed(existing);
    GnomeCustomShortcut settings = open();
    const auto added = settings.add(ours());
    ASSERT_TRUE(added) << added.error().description;
    EXPECT_EQ(added->path, prefix + "custom1/");

    // custom1 fills the gap between custom0 and custom2, yet the new entry is listed last: the
    // order follows the adding, not the path numbers.
    std::vector<Binding> expected = existing;
    expected.push_back({prefix + "custom1/", "Tilewarden", "/usr/bin/tilewarden --toggle", "<Control><Alt>space"});
    EXPECT_EQ(settings.bindings(), expected);
}

TEST_F(GnomeCustomShortcutTest, RefusesKeysAlreadyBoundHoweverTheyAreSpelt)
{
    ASSERT_TRUE(compiled);
    struct Case {
        std::string binding;
        bool taken;
    };
    // Order, letter case and aliases (Primary and Ctrl for Control, Mod1 for Alt) make no
    // difference, but the set of modifiers must match exactly: one more or one fewer is another
    // shortcut.
    const std::vector<Case> cases {
        {"<Control><Alt>space", true},  {"<Alt><Control>space", true}, {"<Primary><Alt>Space", true},
        {"<Ctrl><Mod1>space", true},    {"<ALT><CONTROL>SPACE", true}, {"<Control><Alt><Shift>space", false},
        {"<Control>space", false},      {"<Super>space", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.binding);
        // The fixture is built once for the whole test, so each row needs its own empty backend.
        // After the swap `fresh` holds the old one, which is released here; the fixture's
        // destructor releases the last.
        GSettingsBackend* fresh = g_memory_settings_backend_new();
        std::swap(backend, fresh);
        g_object_unref(fresh);
        const Binding holder {prefix + "custom0/", "Keyboard layout", "switch-layout", c.binding};
        seed({holder});
        GnomeCustomShortcut settings = open();
        const auto taken = settings.taken(ours());
        EXPECT_EQ(taken.has_value(), c.taken);
        if (taken) {
            EXPECT_EQ(taken->reason, Reason::sameKeys);
            EXPECT_EQ(taken->holder, holder);
        }
        const auto added = settings.add(ours());
        EXPECT_EQ(added.hasValue(), !c.taken);
        // A refusal leaves just the holder, a success adds one entry.
        EXPECT_EQ(settings.bindings().size(), c.taken ? 1u : 2u);
    }
}

TEST_F(GnomeCustomShortcutTest, RefusesToAddTheToggleTwice)
{
    ASSERT_TRUE(compiled);
    GnomeCustomShortcut settings = open();
    ASSERT_TRUE(settings.add(ours()));
    Binding again = ours();
    // Different keys, so that only the command can clash.
    again.binding = "<Super>l";
    const auto taken = settings.taken(again);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->reason, Reason::sameCommand);
    EXPECT_FALSE(settings.add(again));
    EXPECT_EQ(settings.bindings().size(), 1u);
}

TEST_F(GnomeCustomShortcutTest, APathWithSpacesIsQuotedAsGnomeParsesCommands)
{
    const std::string command = GnomeCustomShortcut::toggleCommand("/home/a b/Apps/tilewarden");
    gint count = 0;
    gchar** argv = nullptr;
    ASSERT_TRUE(g_shell_parse_argv(command.c_str(), &count, &argv, nullptr));
    // GLib's own parser must give back the two original arguments; argv + count leaves out the
    // closing null.
    EXPECT_EQ(std::vector<std::string>(argv, argv + count),
              (std::vector<std::string> {"/home/a b/Apps/tilewarden", "--toggle"}));
    g_strfreev(argv);
    EXPECT_EQ(GnomeCustomShortcut::toggleCommand("/usr/bin/tilewarden"), "/usr/bin/tilewarden --toggle");
    // The same command however it is quoted.
    EXPECT_TRUE(GnomeCustomShortcut::sameCommand(command, "\"/home/a b/Apps/tilewarden\" --toggle"));
    // Unquoted, the space splits the path and yields three arguments: "/home/a",
    // "b/Apps/tilewarden" and "--toggle".
    EXPECT_FALSE(GnomeCustomShortcut::sameCommand(command, "/home/a b/Apps/tilewarden --toggle"));
}

} // namespace
