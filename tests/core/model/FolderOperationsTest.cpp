/*
 * Runs the folder commands that need no pointer: opening, paging, closing, renaming, deleting and
 * creating. The tests load a layout text, call the model directly and compare the layout in
 * memory, the saved layout, the number of saves or the curves of the changes. Where saves are
 * counted, the count is first read after the setup, so it measures the command under test. A
 * rename is saved by a delayed timer on the fixture's queue, while closing, deleting and creating
 * save at once.
 */
#include "EditingFixture.h"

#include <filesystem>

namespace {

class FolderOperations : public EditingFixture {
protected:
    // A folder of `count` members named f0, f1, …
    static std::string bigFolder(std::string_view name, int count)
    {
        std::string text = "[" + std::string(name) + ": ";
        // The comma goes before each name but the first, so a count of 0 gives a folder without
        // members.
        for (int i = 0; i < count; ++i)
            text += (i ? ",f" : "f") + std::to_string(i);
        return text + "]";
    }
};

} // namespace

TEST_F(FolderOperations, OpeningAlwaysStartsOnTheFirstPage)
{
    // At 66 cells a page, 100 members need two pages, which gives the later page turn somewhere to
    // go.
    start("a0," + bigFolder("Big", 100));
    CurveRecorder curves(model());
    model().openFolder(folderID("Big"));
    EXPECT_EQ(curves.curvesOf(ModelProperty::openFolderID),
              std::vector<std::optional<AnimationCurve>> {AnimationCurve::spring(0.34, 0.86, 0)});
    // No curve means that the page is reset without animation, although the opening itself uses a
    // spring.
    EXPECT_EQ(curves.curvesOf(ModelProperty::folderPage), std::vector<std::optional<AnimationCurve>> {std::nullopt});

    model().goToFolderPage(1);
    // The offset has to be set after the page turn, because goToFolderPage puts it back to 0.
    model().setFolderScrollOffset(25);
    model().closeFolder();
    EXPECT_EQ(model().folderPage(), 1); // kept until the next opening
    model().openFolder(folderID("Big"));
    EXPECT_EQ(model().folderPage(), 0);
    EXPECT_EQ(model().folderScrollOffset(), 0);
}

TEST_F(FolderOperations, FolderPagesAreClampedAndSettleWithTheSpring)
{
    start("a0," + bigFolder("Big", 100));
    CurveRecorder curves(model());
    model().goToFolderPage(1);
    EXPECT_TRUE(curves.changes.empty()) << "no folder is open";

    model().openFolder(folderID("Big"));
    struct Case {
        long long target, page;
    };
    // The order matters: the page goes from 0 to 1, to 0 and to 1 again, so each case is a real
    // change and back() below has an element to read.
    for (const Case c : {Case {99, 1}, Case {-1, 0}, Case {1, 1}}) {
        model().setFolderScrollOffset(-40);
        // Drops the scroll change just made, so that only what goToFolderPage reports is left.
        curves.clear();
        model().goToFolderPage(c.target);
        EXPECT_EQ(model().folderPage(), c.page) << c.target;
        EXPECT_EQ(model().folderScrollOffset(), 0) << c.target;
        EXPECT_EQ(curves.curvesOf(ModelProperty::folderPage).back(), AnimationCurve::spring(0.42, 0.86, 0));
    }
}

TEST_F(FolderOperations, ClosingEndsTheEditSavesAndReturnsFocusToTheSearch)
{
    start("a0,[Tools: Gimp,Vim]");
    model().closeFolder();
    EXPECT_EQ(window.clearedFirstResponder, 0) << "nothing was open";

    model().openFolder(folderID("Tools"));
    // Created after the opening, so the closing is the only change of openFolderID it can see.
    CurveRecorder curves(model());
    const int saves = saveCount();
    const int focusRequests = window.focusRequests;
    model().closeFolder();
    EXPECT_FALSE(model().openFolderID());
    EXPECT_EQ(window.clearedFirstResponder, 1);
    EXPECT_EQ(saveCount(), saves + 1);
    EXPECT_EQ(window.focusRequests, focusRequests + 1);
    EXPECT_EQ(curves.curvesOf(ModelProperty::openFolderID),
              std::vector<std::optional<AnimationCurve>> {AnimationCurve::easeOut(0.2)});
}

TEST_F(FolderOperations, TypingANameSavesOnceASecondAfterTheLastKeystroke)
{
    start("a0,[Tools: Gimp,Vim]");
    const Uuid tools = folderID("Tools");
    const int saves = saveCount();
    for (const char* typed : {"T", "Te", "Tex", "Text", "Texts"}) {
        model().renameFolder(tools, typed);
        // Each keystroke comes before the one-second wait is over and starts it again, so 4.5
        // seconds pass without a save. The last 0.9 plus 0.11 below makes 1.01 seconds after the
        // final one.
        queue.advance(0.9);
    }
    EXPECT_EQ(layout(), "a0,[Texts: Gimp,Vim]");
    EXPECT_EQ(saveCount(), saves);
    queue.advance(0.11);
    EXPECT_EQ(saveCount(), saves + 1);
    EXPECT_EQ(savedLayout(), "a0,[Texts: Gimp,Vim]");
    // The timer fires once and does not repeat.
    queue.advance(5);
    EXPECT_EQ(saveCount(), saves + 1);
}

TEST_F(FolderOperations, RenamingToTheSameNameSchedulesNoSave)
{
    start("a0,[Tools: Gimp,Vim]");
    const int saves = saveCount();
    CurveRecorder curves(model());
    model().renameFolder(folderID("Tools"), "Tools");
    // Two seconds outlast the one-second wait, so a scheduled save would show up here.
    queue.advance(2);
    EXPECT_EQ(saveCount(), saves);
    EXPECT_TRUE(curves.changes.empty());
}

TEST_F(FolderOperations, BlankNamesAreStoredAsTyped)
{
    for (const char* name : {"", "   "}) {
        start("a0,[Tools: Gimp,Vim]");
        const Uuid tools = folderID("Tools");
        model().renameFolder(tools, name);
        // Neither trimmed nor replaced by a default name.
        EXPECT_EQ(model().folder(tools)->name, name);
        queue.advance(1);
        EXPECT_EQ(savedLayout(), "a0,[" + std::string(name) + ": Gimp,Vim]");
    }
}

TEST_F(FolderOperations, ClosingDuringTheDebounceSavesAtOnceAndAgainLater)
{
    start("a0,[Tools: Gimp,Vim]");
    const Uuid tools = folderID("Tools");
    model().openFolder(tools);
    const int saves = saveCount();
    model().renameFolder(tools, "Work");
    queue.advance(0.5);
    model().closeFolder();
    EXPECT_EQ(saveCount(), saves + 1);
    EXPECT_EQ(savedLayout(), "a0,[Work: Gimp,Vim]");
    queue.advance(0.49);
    EXPECT_EQ(saveCount(), saves + 1);
    // 0.5 + 0.49 + 0.02 = 1.01 seconds after the rename: closing saved the new name but left the
    // timer running, hence the second save.
    queue.advance(0.02);
    EXPECT_EQ(saveCount(), saves + 2);
}

TEST_F(FolderOperations, OnlyAnEmptyFolderCanBeDeleted)
{
    // A single member is enough for the deletion to be refused.
    start("a0,[Tools: Gimp]");
    const int saves = saveCount();
    model().deleteEmptyFolder(folderID("Tools"));
    EXPECT_EQ(layout(), "a0,[Tools: Gimp]");
    EXPECT_EQ(saveCount(), saves);
}

TEST_F(FolderOperations, DeletingTheOnlyItemOfTheLastPageShowsThePageBefore)
{
    std::string saved;
    // 35 apps fill page 0 of the 7 × 5 grid, so the folder sits alone in slot 35 on page 1.
    for (int i = 0; i < 35; ++i)
        saved += "a" + std::to_string(i) + ",";
    start(saved + "[Empty: ]");
    model().goToPage(1);
    const Uuid empty = folderID("Empty");
    model().openFolder(empty);
    CurveRecorder curves(model());
    const int saves = saveCount();
    const int focusRequests = window.focusRequests;
    model().deleteEmptyFolder(empty);
    EXPECT_FALSE(model().folder(empty));
    // Deleting the open folder also closes it, which is why the focus checks below match those for
    // closing.
    EXPECT_FALSE(model().openFolderID());
    EXPECT_EQ(model().page(), 0);
    EXPECT_EQ(saveCount(), saves + 1);
    EXPECT_EQ(window.focusRequests, focusRequests + 1);
    EXPECT_EQ(window.clearedFirstResponder, 1);
    EXPECT_EQ(curves.curvesOf(ModelProperty::items),
              std::vector<std::optional<AnimationCurve>> {AnimationCurve::easeOut(0.2)});
}

TEST_F(FolderOperations, ANewFolderEndsTheSearchAndShowsTheLastPage)
{
    std::string saved = "Alpha";
    for (int i = 0; i < 40; ++i)
        saved += ",a" + std::to_string(i);
    start(saved);
    model().setSearchText("Alp");
    ASSERT_TRUE(model().isSearching());
    const int saves = saveCount();
    model().newEmptyFolder();
    EXPECT_EQ(model().searchText(), "");
    EXPECT_EQ(describe({model().items().back()}), "[New Folder:]");
    // 41 apps and the new folder: slots 35 to 41 are on page 1, the last one.
    EXPECT_EQ(model().items().size(), 42U);
    EXPECT_EQ(model().page(), 1);
    EXPECT_FALSE(model().openFolderID());
    EXPECT_EQ(saveCount(), saves + 1);
    EXPECT_EQ(savedLayout(), layout());
}
