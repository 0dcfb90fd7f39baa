/*
 * Tests the commands that rearrange a whole layout: sorting by name, resetting to the installed
 * apps, and changing the grid. Each test builds a layout from text, runs the command and compares
 * the layout, page and open folder with what the command may touch. Curve recorders and save
 * counts are taken after the setup, so they show only what the command itself did.
 */
#include "EditingFixture.h"

#include "catalog/NameCollation.h"

#include <algorithm>
#include <filesystem>

using layout_text::app;
using layout_text::apps;

namespace {

class LayoutCommands : public EditingFixture {
protected:
    static std::string appsNamed(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += (i ? ",a" : "a") + std::to_string(i);
        return text;
    }
};

const AnimationCurve commandSpring = AnimationCurve::spring(0.4, 0.85, 0);

} // namespace

TEST_F(LayoutCommands, SortingComparesRunsOfDigitsByValueAndIgnoresCase)
{
    // Compared as text "App 10" would come before "App 9"; by value the order is 2, 9, 10, and the
    // small letter in "app 2" makes no difference.
    start("App 10,app 2,App 9");
    CurveRecorder curves(model());
    const int saves = saveCount();
    model().sortByName();
    EXPECT_EQ(layout(), "app 2,App 9,App 10");
    EXPECT_EQ(savedLayout(), layout());
    EXPECT_EQ(saveCount(), saves + 1);
    EXPECT_EQ(curves.curvesOf(ModelProperty::items), std::vector<std::optional<AnimationCurve>> {commandSpring});
}

TEST_F(LayoutCommands, FoldersSortUnderTheirNameAndKeepTheirMembersOrder)
{
    start("Xcode,[Tools: Zed,Awk],Terminal");
    model().sortByName();
    EXPECT_EQ(layout(), "Terminal,[Tools: Zed,Awk],Xcode");
}

TEST_F(LayoutCommands, SortingUsesDisplayNamesAndIsStable)
{
    // Two applications called "Same" and one whose file name would sort first.
    installed = {{pathOf("one"), "Same", std::nullopt},
                 {pathOf("two"), "Same", std::nullopt},
                 {pathOf("aaa"), "Zulu", std::nullopt}};
    for (const char* saved : {"aaa,two,one", "one,aaa,two"}) {
        start(saved);
        model().sortByName();
        // The two apps called "Same" keep whichever order they had, and "aaa" goes last because it
        // is shown as Zulu.
        const std::string expected = std::string(saved) == "aaa,two,one" ? "two,one,aaa" : "one,two,aaa";
        EXPECT_EQ(layout(), expected) << saved;
    }
}

TEST_F(LayoutCommands, SortingLeavesTheOpenFolderAndThePageAlone)
{
    // With 35 places to a page, the 40 apps and the folder make 41 items, so page 1 exists before
    // and after sorting.
    start(appsNamed(40) + ",[Tools: Gimp]");
    model().goToPage(1);
    model().openFolder(folderID("Tools"));
    model().sortByName();
    EXPECT_EQ(model().page(), 1);
    EXPECT_EQ(model().openFolderID(), folderID("Tools"));
}

TEST_F(LayoutCommands, ResetListsEveryInstalledAppOnceInNameOrder)
{
    std::string saved;
    for (int i = 0; i < 36; ++i)
        saved += "a" + std::to_string(i) + ",";
    // Beta is installed but left out of the saved layout; the scan appends it.
    installed = apps(saved + "Gimp,Vim,Beta");
    // An application that vanished recently, remembered with its place.
    ASSERT_TRUE(store->saveMissingAppsAndWait({{pathOf("Gone"), {std::nullopt, 2, queue.now()}}}));
    // The missing app was stored before this start, so that the model finds it when it loads. The
    // layout has 36 apps, the folder and the appended Beta, 38 items in all, which is enough for a
    // second page.
    start(saved + "[Tools: Gimp,Vim]");
    ASSERT_FALSE(model().missingApps().empty());
    model().goToPage(1);
    model().openFolder(folderID("Tools"));
    CurveRecorder curves(model());
    const int saves = saveCount();

    model().resetLayout();
    std::vector<std::string> names;
    for (const auto& info : installed)
        names.push_back(info.name);
    std::vector<std::string> sortedNames = names;
    // The expected order uses the name comparison and not plain text order, which would put a10
    // before a2.
    std::stable_sort(sortedNames.begin(), sortedNames.end(), [](const std::string& a, const std::string& b) {
        return name_collation::localizedStandardCompare(a, b) < 0;
    });
    std::string expected;
    for (const auto& name : sortedNames)
        expected += (expected.empty() ? "" : ",") + name;
    EXPECT_EQ(layout(), expected);
    EXPECT_EQ(savedLayout(), expected);
    EXPECT_EQ(saveCount(), saves + 1);
    EXPECT_FALSE(model().openFolderID());
    EXPECT_EQ(model().page(), 0);
    EXPECT_TRUE(model().missingApps().empty());
    EXPECT_FALSE(std::filesystem::exists(store->missingAppsPath()));
    EXPECT_EQ(curves.curvesOf(ModelProperty::items), std::vector<std::optional<AnimationCurve>> {commandSpring});
    EXPECT_EQ(curves.curvesOf(ModelProperty::openFolderID), std::vector<std::optional<AnimationCurve>> {commandSpring});
    // The page turns with a spring of its own, not with the one the items and the folder share.
    EXPECT_EQ(curves.curvesOf(ModelProperty::page).back(), AnimationCurve::spring(0.42, 0.86, 0));
}

TEST_F(LayoutCommands, ChangingTheGridKeepsTheOrderAndPullsThePageBack)
{
    struct Case {
        long long fromColumns, fromRows, page, toColumns, toRows, expectedPage;
    };
    // Eighty apps fill 3 pages of 7 × 5 = 35 and 4 pages of 5 × 4 = 20, so page 2 remains valid in
    // the first case. At 9 × 6 = 54 only pages 0 and 1 are left, and page 3 is pulled back to 1.
    const Case cases[] = {
        {7, 5, 2, 5, 4, 2}, // 3 pages become 4
        {5, 4, 3, 9, 6, 1}, // 4 pages become 2
    };
    for (const auto& c : cases) {
        start(appsNamed(80));
        model().setGrid(c.fromColumns, c.fromRows);
        model().setPage(c.page);
        CurveRecorder curves(model());
        const int saves = saveCount();
        model().setGrid(c.toColumns, c.toRows);
        EXPECT_EQ(model().page(), c.expectedPage);
        EXPECT_EQ(model().columns(), c.toColumns);
        EXPECT_EQ(model().rows(), c.toRows);
        EXPECT_EQ(preferences.integer("gridColumns"), c.toColumns);
        EXPECT_EQ(preferences.integer("gridRows"), c.toRows);
        EXPECT_EQ(layout(), describe(layout_text::parse(appsNamed(80))));
        // The grid is kept in the preferences, so the layout itself is not saved again.
        EXPECT_EQ(saveCount(), saves);
        EXPECT_EQ(curves.curvesOf(ModelProperty::columns), std::vector<std::optional<AnimationCurve>> {commandSpring});
        EXPECT_EQ(curves.curvesOf(ModelProperty::rows), std::vector<std::optional<AnimationCurve>> {commandSpring});
    }
}
