/*
 * Checks how a saved layout is merged with the list of installed applications. Most tests write
 * both in the shorthand of layout_text, run reconcile() and compare the text that describe() or
 * pathsOf() makes of the result. Tables cover ordering, moved, missing and duplicate applications,
 * and the optional folder for new ones. A closing randomised test checks the rule behind the
 * tables: installed paths occur once each and folders survive. The fixture fixes the collation
 * locale, since the expected order of new applications depends on it.
 */
#include "catalog/LayoutReconciler.h"
#include "catalog/NameCollation.h"
#include "core/catalog/LayoutText.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using LayoutReconciler::reconcile;
using layout_text::installedOf;
using layout_text::layoutOf;
using layout_text::pathsOf;

namespace {

class LayoutReconcilerTest : public ::testing::Test {
protected:
    // Without a fixed locale, orders such as alpha,Beta,Zed could change with the settings of the
    // machine that runs the tests.
    void SetUp() override { name_collation::setCollationLocale("en"); }
    void TearDown() override { name_collation::setCollationLocale(""); }
};

struct Case {
    const char* what;
    const char* saved;
    const char* installed;
    // Shows applications by bare name, so /apps/Gimp.desktop and /home/u/apps/Gimp.desktop both
    // read Gimp here.
    const char* expected;      // describe() of the result
    const char* expectedPaths; // when the directories matter; empty: not checked
};

// The two spellings look the same but differ in bytes, so a plain string comparison would treat
// them as different names.
const std::string cafePrecomposed = "Caf\xC3\xA9";  // é
const std::string cafeDecomposed = "Cafe\xCC\x81";  // e + U+0301

} // namespace

TEST_F(LayoutReconcilerTest, KeepsTheSavedLayoutAndAppendsNewAppsByName)
{
    // Exact paths are settled before file names. With Gimp,alpha,/home/u/apps/Gimp.desktop saved
    // and /apps/Gimp.desktop gone, the first entry could claim the moved Gimp by name, but the
    // third names it exactly; so the first is dropped and the result is alpha,Gimp. Where no exact
    // entry exists, the stale one passes its place to the application with the same file name,
    // inside a folder too. A stale entry that finds no unclaimed match disappears.
    const Case cases[] = {
        {"first run sorts by name, case ignored", "", "Zed,alpha,Beta", "alpha,Beta,Zed", ""},
        {"numbers by value", "", "Name 10,Name 2,Name 1", "Name 1,Name 2,Name 10", ""},
        {"accents count, case does not; equal names keep installed order", "",
         "R\xC3\xA9sum\xC3\xA9,resume,Resume,Resumes", "resume,Resume,R\xC3\xA9sum\xC3\xA9,Resumes", ""},
        {"equal names keep installed order", "", "/apps/b.desktop=Mail,/apps/a.desktop=mail,/apps/c.desktop=Atlas",
         "c,b,a", ""},
        {"new apps go after the saved ones, not among them", "Zed,alpha", "alpha,Beta,Zed,Yak", "Zed,alpha,Beta,Yak", ""},
        {"moved app keeps its top-level place", "alpha,Gimp,Zed", "Zed,/home/u/apps/Gimp.desktop,alpha",
         "alpha,Gimp,Zed", "/apps/alpha.desktop,/home/u/apps/Gimp.desktop,/apps/Zed.desktop"},
        {"moved app keeps its place in a folder", "alpha,[Tools: Gimp,Vim],Zed", "alpha,Vim,Zed,/home/u/apps/Gimp.desktop",
         "alpha,[Tools: Gimp,Vim],Zed", "/apps/alpha.desktop,/home/u/apps/Gimp.desktop,/apps/Vim.desktop,/apps/Zed.desktop"},
        {"old location named first, new one later: the new entry stays", "Gimp,alpha,/home/u/apps/Gimp.desktop",
         "alpha,/home/u/apps/Gimp.desktop", "alpha,Gimp", "/apps/alpha.desktop,/home/u/apps/Gimp.desktop"},
        {"new location named first, old one later", "/home/u/apps/Gimp.desktop,alpha,[Tools: Gimp]",
         "alpha,/home/u/apps/Gimp.desktop", "Gimp,alpha,[Tools:]", "/home/u/apps/Gimp.desktop,/apps/alpha.desktop"},
        {"stale paths take same-named candidates in installed order", "/old/Tool.desktop,/older/Tool.desktop",
         "/y/Tool.desktop,/x/Tool.desktop", "Tool,Tool", "/y/Tool.desktop,/x/Tool.desktop"},
        {"a stale path never takes an app claimed already", "/old/Tool.desktop,/older/Tool.desktop,alpha",
         "/y/Tool.desktop,alpha", "Tool,alpha", "/y/Tool.desktop,/apps/alpha.desktop"},
        {"duplicates: the first keeps its place", "alpha,Beta,alpha,[Tools: Beta,Gimp],Gimp", "alpha,Beta,Gimp",
         "alpha,Beta,[Tools: Gimp]", ""},
        {"gone apps are dropped, an emptied folder stays", "alpha,[Tools: Gimp,Vim],Gone,Zed", "Zed,alpha",
         "alpha,[Tools:],Zed", ""},
        {"nothing installed leaves the folders, emptied", "alpha,[Tools: Gimp],[Games:]", "", "[Tools:],[Games:]", ""},
        {"same bundle name in two places, both new: by display name", "",
         "/opt/b/Tool.desktop=Zeta,/opt/a/Tool.desktop=Alpha", "Tool,Tool", "/opt/a/Tool.desktop,/opt/b/Tool.desktop"},
        {"an installed path listed twice appears once", "", "alpha,Beta,alpha", "alpha,Beta", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a folder name, new applications are appended at the top level, however many
        // there are.
        const Layout result = reconcile(layoutOf(c.saved), installedOf(c.installed), std::nullopt);
        EXPECT_EQ(describe(result), c.expected);
        // Looks at the first character: an empty string ends at once and skips the path check.
        if (*c.expectedPaths) {
            EXPECT_EQ(pathsOf(result), c.expectedPaths);
        }
    }
}

TEST_F(LayoutReconcilerTest, KeptFoldersKeepTheirIdAndName)
{
    // Gone is not installed, so the folder's content changes while its identity must not.
    const Layout saved = layoutOf("alpha,[Tools: Gimp,Gone]");
    const Layout result = reconcile(saved, installedOf("alpha,Gimp"), std::nullopt);
    // Fatal checks, because the lines below index the second item and dereference its folder.
    ASSERT_EQ(result.size(), 2u);
    ASSERT_TRUE(result[1].isFolder());
    EXPECT_EQ(result[1].folderValue()->id, saved[1].folderValue()->id);
    EXPECT_EQ(result[1].folderValue()->name, "Tools");
}

TEST_F(LayoutReconcilerTest, CanonicallyEquivalentPathsMatchAndTheInstalledSpellingWins)
{
    const std::string savedPath = "/apps/" + cafePrecomposed + ".desktop";
    const std::string installedPath = "/apps/" + cafeDecomposed + ".desktop";
    const std::string movedPath = "/home/u/apps/" + cafeDecomposed + ".desktop";
    // Holds std::string, not const char* as in the other tables, because these paths are joined at
    // run time and pointers into the temporaries would dangle.
    const struct {
        const char* what;
        std::string installed;
        std::string expectedPaths;
    } cases[] = {
        {"same path, other normal form", installedPath + ",/apps/alpha.desktop",
         "/apps/alpha.desktop," + installedPath},
        {"moved, bundle name in the other normal form", movedPath + ",/apps/alpha.desktop",
         "/apps/alpha.desktop," + movedPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Layout saved = {LaunchItem::app("/apps/alpha.desktop"), LaunchItem::app(savedPath)};
        const Layout result = reconcile(saved, installedOf(c.installed), std::nullopt);
        // The expected text holds the installed bytes. Keeping the saved spelling would fail here,
        // and on a file system that compares names byte by byte it would point to no file.
        EXPECT_EQ(pathsOf(result), c.expectedPaths);
    }
}

// The folder appears from two new applications on. For alpha,Zed,Beta the new ones are Zed and
// Beta, which gives [Imported: Beta,Zed] at the end, sorted by name; for alpha,Zed there is one,
// and it stays at the top level.
TEST_F(LayoutReconcilerTest, NewAppsFolderTakesTwoOrMoreNewApps)
{
    const std::optional<std::string> folder = "Imported";
    const struct {
        const char* installed;
        const char* expected;
    } cases[] = {
        {"alpha,Zed,Gimp,Beta", "alpha,[Imported: Beta,Gimp,Zed]"},
        {"alpha,Zed,Beta", "alpha,[Imported: Beta,Zed]"},
        {"alpha,Zed", "alpha,Zed"},
        {"alpha", "alpha"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.installed);
        EXPECT_EQ(describe(reconcile(layoutOf("alpha"), installedOf(c.installed), folder)), c.expected);
    }
}

TEST_F(LayoutReconcilerTest, EachNewAppsFolderIsANewFolder)
{
    // layoutOf() derives the id from the name, so this folder has a fixed id. The two new
    // applications, Beta and Zed, are just enough for a folder of the same name, which must
    // neither merge with this one nor reuse its id.
    const Layout saved = layoutOf("[Imported: alpha]");
    const auto installed = installedOf("alpha,Beta,Zed");
    const Layout first = reconcile(saved, installed, "Imported");
    const Layout second = reconcile(saved, installed, "Imported");
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NE(first[1].folderValue()->id, saved[0].folderValue()->id);
    // Even the same input gives a different id on each call, so ids cannot be derived from the
    // folder's name.
    EXPECT_NE(first[1].folderValue()->id, second[1].folderValue()->id);
}

// Whatever the saved layout holds, the result lists every installed
// application exactly once, under its installed path, and keeps every folder.
TEST_F(LayoutReconcilerTest, EveryInstalledAppOccursExactlyOnce)
{
    // The fixed seed repeats the same 300 rounds on each run of a build, so a failing round can be
    // reproduced.
    std::mt19937 random(7);
    const char* directories[] = {"/apps/", "/home/u/apps/", "/opt/apps/"};
    // Three directories and twelve names give just 36 paths, so exact matches, moved applications
    // and duplicates turn up often.
    const auto somePath = [&] {
        return std::string(directories[random() % 3]) + "app" + std::to_string(random() % 12) + ".desktop";
    };
    for (int round = 0; round < 300; ++round) {
        Layout saved;
        std::size_t folders = 0;
        for (std::size_t i = random() % 10; i > 0; --i) {
            // About three items in four are applications; the rest are folders with zero to three
            // members.
            if (random() % 4 != 0) {
                saved.push_back(LaunchItem::app(somePath()));
                continue;
            }
            Folder folder {Uuid::random(), "F", {}};
            for (std::size_t j = random() % 4; j > 0; --j)
                folder.apps.push_back(somePath());
            saved.push_back(LaunchItem::folder(std::move(folder)));
            ++folders;
        }
        std::map<std::string, int> expected;
        std::vector<AppInfo> installed;
        for (std::size_t i = random() % 10; i > 0; --i) {
            const std::string path = somePath();
            // emplace reports false for a path drawn before, so the installed list holds no
            // duplicates and each expected count stays 1. The display names are all equal, so
            // sorting by name cannot tell these applications apart.
            if (expected.emplace(path, 1).second)
                installed.push_back({path, "App", std::nullopt});
        }

        const Layout result = reconcile(saved, installed, std::nullopt);
        // Comparing counts catches three faults at once: a missing path, an extra one, and a
        // repeated one, which would count 2.
        std::map<std::string, int> seen;
        for (const auto& path : allPaths(result))
            ++seen[path];
        EXPECT_EQ(seen, expected) << "saved " << pathsOf(saved);
        std::size_t resultFolders = 0;
        for (const auto& item : result)
            resultFolders += item.isFolder();
        // No folder name is passed to reconcile(), so it has no reason to add a folder. Equal
        // counts therefore mean that none was lost, even if emptied.
        EXPECT_EQ(resultFolders, folders);
    }
}
