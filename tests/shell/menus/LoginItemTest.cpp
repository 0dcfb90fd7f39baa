/*
 * Checks the autostart entry that starts the launcher at login: where it lives, how it is switched
 * on and off, how its text is quoted and when an older one is rewritten. Each test points
 * XDG_CONFIG_HOME at a temporary folder, so the login_item functions work on real files there and
 * not on the user's own. State lives in that one file: toggle, isEnabled and renewOlderEntry each
 * start from what it says.
 */
#include "platform/linux/LoginItem.h"

#include "MenuTestSupport.h"
#include "catalog/AtomicFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

class LoginItemTest : public ::testing::Test {
protected:
    // Declared before configHome, whose value is built from it. Members are destroyed in reverse
    // order, so the variable is restored before the folder object goes.
    TempDir home;
    menu_test::ScopedEnv configHome {"XDG_CONFIG_HOME", (home / "config").string()};

    // Replaces an earlier entry, since the stream truncates the file. The stream is a temporary
    // and closes at the end of its statement, so the text is on disk when this returns.
    void writeEntry(const std::string& text)
    {
        std::filesystem::create_directories(home / "config" / "autostart");
        std::ofstream(home / "config" / "autostart" / "tilewarden.desktop") << text;
    }
};

TEST_F(LoginItemTest, TheEntryLivesInTheAutostartFolderOfTheConfigHome)
{
    EXPECT_EQ(login_item::autostartPath(), (home / "config" / "autostart" / "tilewarden.desktop").string());
}

TEST_F(LoginItemTest, ToggleWritesTheEntryThenRemovesIt)
{
    EXPECT_FALSE(login_item::isEnabled());
    // The test has not made the autostart folder, so the first toggle has to create it as well.
    EXPECT_TRUE(login_item::toggle("/usr/bin/tilewarden").hasValue());
    EXPECT_TRUE(login_item::isEnabled());
    EXPECT_EQ(atomic_file::read(login_item::autostartPath()), login_item::entryText("/usr/bin/tilewarden"));
    EXPECT_TRUE(login_item::toggle("/usr/bin/tilewarden").hasValue());
    EXPECT_FALSE(login_item::isEnabled());
    EXPECT_FALSE(std::filesystem::exists(login_item::autostartPath()));
    // No temporary file of the atomic write stays behind.
    EXPECT_TRUE(std::filesystem::is_empty(home / "config" / "autostart"));
}

TEST_F(LoginItemTest, AnEntrySwitchedOffByTheDesktopCountsAsOffAndIsReplaced)
{
    struct Case {
        const char* text;
        bool enabled;
    };
    // Only Hidden=true in the [Desktop Entry] group switches the entry off, with or without spaces
    // around the equals sign. The same key in a later group does not count, and an empty file
    // counts as on.
    const std::vector<Case> cases {
        {"[Desktop Entry]\nType=Application\nExec=tilewarden\nHidden=true\n", false},
        {"[Desktop Entry]\nHidden = true\n", false},
        {"[Desktop Entry]\nHidden=false\n", true},
        {"[Desktop Entry]\nExec=tilewarden\n[Desktop Action Toggle]\nHidden=true\n", true},
        {"", true},
    };
    for (const auto& c : cases) {
        writeEntry(c.text);
        EXPECT_EQ(login_item::isEnabled(), c.enabled) << c.text;
    }
    // For a hidden entry toggle means "switch on": it writes a new entry where removing the file
    // would leave the item off.
    writeEntry(cases[0].text);
    EXPECT_TRUE(login_item::toggle("tilewarden").hasValue());
    EXPECT_TRUE(login_item::isEnabled());
}

TEST_F(LoginItemTest, ProgramPathsAreQuotedByTheDesktopEntryRules)
{
    // Two layers of escaping apply to Exec. Quoting turns $ into \$, and the string rules of the
    // file then double the backslash, so the file holds tile\\$warden. A plain name gets no
    // quotes.
    const std::string text = login_item::entryText("/home/a b/bin/tile$warden");
    EXPECT_NE(text.find("Exec=\"/home/a b/bin/tile\\\\$warden\" --background\n"), std::string::npos) << text;
    EXPECT_NE(login_item::entryText("tilewarden").find("Exec=tilewarden --background\n"), std::string::npos);
}

TEST_F(LoginItemTest, TheEntryStartsTheLauncherInTheBackgroundAndNamesItsProgram)
{
    const std::string text = login_item::entryText("/usr/bin/tilewarden");
    // The leading newline keeps this from matching inside the TryExec line, whose end reads like
    // an Exec key.
    EXPECT_NE(text.find("\nExec=/usr/bin/tilewarden --background\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nTryExec=/usr/bin/tilewarden\n"), std::string::npos) << text;
    // TryExec is a plain string: no quotes, only the backslash escaped.
    const std::string odd = login_item::entryText("/home/a b/bin/tile\\warden");
    // One backslash in the path becomes two by quoting and four by the string rules. TryExec
    // passes through the second step alone and has two.
    EXPECT_NE(odd.find("\nExec=\"/home/a b/bin/tile\\\\\\\\warden\" --background\n"), std::string::npos) << odd;
    EXPECT_NE(odd.find("\nTryExec=/home/a b/bin/tile\\\\warden\n"), std::string::npos) << odd;
}

TEST_F(LoginItemTest, AnOlderEntryOfOursIsRewrittenAndOthersAreLeftAlone)
{
    const std::string program = "/usr/bin/tilewarden";
    struct Case {
        const char* name;
        std::string text;
        bool renewed;
    };
    // An entry is renewed when its Exec runs a program named tilewarden and it lacks --background
    // or TryExec. A complete entry for another path stays as it is, so the path alone is no reason
    // to rewrite. A hidden entry stays too, which keeps the user's choice to switch it off.
    const std::vector<Case> cases {
        {"without the option", "[Desktop Entry]\nType=Application\nExec=/usr/bin/tilewarden\n", true},
        {"another path of ours", "[Desktop Entry]\nExec=\"/opt/tile warden/tilewarden\"\n", true},
        {"option but no TryExec", "[Desktop Entry]\nExec=tilewarden --background\n", true},
        {"up to date", login_item::entryText(program), false},
        {"up to date elsewhere", login_item::entryText("/opt/tw/tilewarden"), false},
        {"switched off", "[Desktop Entry]\nExec=/usr/bin/tilewarden\nHidden=true\n", false},
        {"another program", "[Desktop Entry]\nExec=/usr/bin/other-launcher\n", false},
        {"no Exec", "[Desktop Entry]\nName=Tilewarden\n", false},
        {"Exec in another group", "[Desktop Entry]\nName=T\n[Desktop Action A]\nExec=tilewarden\n", false},
    };
    for (const auto& c : cases) {
        writeEntry(c.text);
        const auto renewed = login_item::renewOlderEntry(program);
        ASSERT_TRUE(renewed.hasValue()) << c.name;
        // The value says whether the file was rewritten; leaving an entry alone is a success with
        // false, not an error.
        EXPECT_EQ(renewed.value(), c.renewed) << c.name;
        // The whole file is compared, so an entry left alone must be the same byte for byte.
        EXPECT_EQ(atomic_file::read(login_item::autostartPath()),
                  c.renewed ? login_item::entryText(program) : c.text) << c.name;
    }
    // Without an entry there is nothing to renew, and none is made.
    std::filesystem::remove(login_item::autostartPath());
    EXPECT_EQ(login_item::renewOlderEntry(program).value(), false);
    EXPECT_FALSE(std::filesystem::exists(login_item::autostartPath()));
}

TEST_F(LoginItemTest, AFailedWriteIsAnError)
{
    // A regular file stands where the folder is needed, so creating autostart below it fails even
    // for root, whom missing permissions would not stop.
    std::ofstream(home / "config") << "a file in the way";
    EXPECT_FALSE(login_item::toggle("tilewarden").hasValue());
    EXPECT_FALSE(login_item::isEnabled());
}

} // namespace
