/*
 * Takes the model's changes back and makes them again, comparing what the model shows with what
 * the layout file and the preferences hold. A test starts a session with begin(), changes
 * something, lets the queue's time run where work is delayed, then calls undo() and redo(). One
 * table runs the kinds of change through the same round trip. The tests after it cover what meets
 * the history from outside: scans, vanished applications, pauses in typing, drags under way and
 * open folders. Applications, preferences and store belong to the fixture and outlive a single
 * model, so begin() sets the first two back.
 */
#include "EditingFixture.h"

#include <nlohmann/json.hpp>

#include <functional>

using layout_text::app;
using layout_text::apps;

namespace {

// The animation expected when undo changes the grid or the items, compared by value with what the
// recorder saw.
const AnimationCurve commandSpring = AnimationCurve::spring(0.4, 0.85, 0);

class UndoRedo : public EditingFixture {
protected:
    // A new model on `saved` with the default grid, as a session starts.
    void begin(std::string_view saved)
    {
        // Rows of the case table share one fixture, and some leave another grid behind, such as
        // 5x4 or 6x4. Without this reset the next row would start from it.
        installed.clear();
        preferences.setInteger("gridColumns", 7);
        preferences.setInteger("gridRows", 5);
        start(saved);
    }

    // The layout and the grid: "alpha,[Tools: Gimp] | 7x5".
    std::string state()
    {
        return layout() + " | " + std::to_string(model().columns()) + "x" + std::to_string(model().rows());
    }
    // The same as the layout file and the stored settings hold it.
    std::string savedState()
    {
        // A setting that was never stored reads as 0, which no grid used here equals, so a missing
        // save shows up as a difference.
        return savedLayout() + " | " + std::to_string(preferences.integer("gridColumns").value_or(0)) + "x"
            + std::to_string(preferences.integer("gridRows").value_or(0));
    }

    // A point `beyond` past the panel's lower edge, in the column of its first icon. The folder
    // must be open, as both values are measured on its panel.
    Point belowOpenPanel(double beyond)
    {
        return {folderIcon(0).x, openFolderMetrics().panelRect.maxY() + beyond};
    }

    // With nothing focused yet, the first move only puts the focus on the first tile; it does not
    // go down a row. Call it once, before any other focus move.
    void ringFirstTile() { model().moveFocus(FocusMove::down); }

    // A failed ASSERT leaves only this helper, so the caller goes on and its own checks fail as
    // well.
    void importDocument(const nlohmann::json& items, long long columns, long long rows)
    {
        const nlohmann::json document {{"format", "tilewarden-layout"},
                                       {"version", 1},
                                       {"exportedAt", "2025-01-31T09:05:07Z"},
                                       {"columns", columns},
                                       {"rows", rows},
                                       {"items", items}};
        ASSERT_TRUE(model().importLayout(document.dump()));
    }

    // The id that move() takes for an application: its path after "a:".
    std::string id(std::string_view name) const { return "a:" + pathOf(name); }
};

} // namespace

// Each kind of change is one step: undo puts back the layout (and grid) it started from
// and saves it, redo makes it again and saves that.
TEST_F(UndoRedo, EveryKindOfChangeIsOneStepThatUndoAndRedoTakeBackAndMakeAgain)
{
    // `change` runs after begin(), so folder ids and icon positions have to be looked up inside
    // it; while the table is being built there is no layout to ask. `after` holds layout and grid,
    // in the form state() gives.
    struct Case {
        std::string name;
        std::string saved;
        std::function<void()> change;
        std::string after;
    };
    const std::vector<Case> cases {
        {"a drag that moves the item twice before its drop", "a0,a1,a2,a3,a4,a5,a6,a7",
         [&] {
             pickUp(icon(2), offset(icon(5), 70));
             // Each wait lets the item settle at the place under the pointer while it is still
             // held. Neither of these moves may become a step of its own; only the drop counts.
             queue.advance(0.36);
             moveTo(offset(icon(7), 70));
             queue.advance(0.36);
             release();
         },
         "a0,a1,a3,a4,a5,a6,a7,a2 | 7x5"},
        {"a drop that makes a folder", "a0,a1,a2",
         [&] {
             // This offset ends on the first icon rather than beside it, which groups the two
             // instead of reordering them.
             pickUp(icon(2), offset(icon(0), 18, 24));
             release();
         },
         "[New Folder: a0,a2],a1 | 7x5"},
        {"a drop into a folder", "a0,[Tools: Gimp],a2",
         [&] {
             pickUp(icon(2), offset(icon(1), 18, 24));
             release();
         },
         "a0,[Tools: Gimp,a2] | 7x5"},
        {"a drag out of a folder", "a0,[Tools: Gimp,Vim],a2",
         [&] {
             // The folder has to open first, since the next line measures its panel. Gimp leaves,
             // and a folder left with one application dissolves: Vim takes its place and Gimp
             // lands after it.
             model().openFolder(folderID("Tools"));
             pickUp(folderIcon(0), belowOpenPanel(21));
             release();
         },
         "a0,Vim,Gimp,a2 | 7x5"},
        {"a name typed in several keystrokes", "a0,[Tools: Gimp]",
         [&] {
             // The id is taken once because the name it is looked up by is gone after the first
             // keystroke. Gaps of 0.3 seconds keep the keystrokes in one step, while a pause of
             // 1.5 seconds would split them.
             const Uuid tools = folderID("Tools");
             for (const char* typed : {"W", "Wo", "Wor", "Work"}) {
                 model().renameFolder(tools, typed);
                 queue.advance(0.3);
             }
         },
         "a0,[Work: Gimp] | 7x5"},
        {"a new folder", "a0,a1", [&] { model().newEmptyFolder(); }, "a0,a1,[New Folder:] | 7x5"},
        {"a deleted folder", "a0,[Empty:],a1", [&] { model().deleteEmptyFolder(folderID("Empty")); },
         "a0,a1 | 7x5"},
        {"sort by name", "Zed,[Tools: Vim,Gimp],Alpha", [&] { model().sortByName(); },
         "Alpha,[Tools: Vim,Gimp],Zed | 7x5"},
        {"reset", "Zed,[Tools: Vim,Gimp],Alpha", [&] { model().resetLayout(); }, "Alpha,Gimp,Vim,Zed | 7x5"},
        {"grid size", "a0,a1", [&] { model().setGrid(5, 4); }, "a0,a1 | 5x4"},
        {"import", "a0,a1,a2",
         [&] {
             // An application and a folder in one document, with a grid of its own, so a single
             // undo has to bring back both the layout and the 7x5 grid.
             importDocument({{{"app", {{"_0", pathOf("a2")}}}},
                             {{"folder",
                               {{"_0",
                                 {{"id", Uuid::random().toString()},
                                  {"name", "Set"},
                                  {"apps", {pathOf("a0"), pathOf("a1")}}}}}}}},
                            6, 4);
         },
         "a2,[Set: a0,a1] | 6x4"},
        {"an item moved by keys", "a0,a1,a2",
         [&] {
             ringFirstTile();
             model().moveFocusedItem(FocusMove::right);
         },
         "a1,a0,a2 | 7x5"},
        {"an item moved by keys inside a folder", "[Tools: Gimp,Vim,Zed]",
         [&] {
             ringFirstTile();
             model().activateFocused();
             model().moveFocusedItem(FocusMove::right);
         },
         "[Tools: Vim,Gimp,Zed] | 7x5"},
        {"apps grouped by keys", "a0,a1,a2",
         [&] {
             // The focused application joins the next one's folder behind it, hence a1 before a0.
             ringFirstTile();
             model().groupFocusedWithNext();
         },
         "[New Folder: a1,a0],a2 | 7x5"},
        {"an app taken out by keys", "a0,[Tools: Gimp,Vim]",
         [&] {
             // Focus goes from a0 to the folder, and opening it puts the focus on Gimp, its first
             // application. Pulling that out dissolves the folder as the drag does.
             ringFirstTile();
             model().moveFocus(FocusMove::right);
             model().activateFocused();
             model().pullOutFocused();
         },
         "a0,Vim,Gimp | 7x5"},
        {"a restored layout", "a0,a1", [&] { model().restoreLayout(layout_text::parse("a1,[Kept: a0]"), {}); },
         "a1,[Kept: a0] | 7x5"},
    };
    for (const Case& c : cases) {
        begin(c.saved);
        const std::string before = state();
        // What is on disk must match before the change; otherwise the comparison after undo could
        // not show that undo saved anything.
        ASSERT_EQ(savedState(), before) << c.name;
        c.change();
        queue.advance(2); // glides, folders opening, the debounced save of a name
        EXPECT_EQ(state(), c.after) << c.name;
        EXPECT_EQ(savedState(), c.after) << c.name;
        ASSERT_TRUE(model().canUndo()) << c.name;
        EXPECT_FALSE(model().canRedo()) << c.name;

        model().undo();
        EXPECT_EQ(state(), before) << c.name;
        EXPECT_EQ(savedState(), before) << c.name;
        EXPECT_FALSE(model().canUndo()) << c.name << ": more than one step";
        ASSERT_TRUE(model().canRedo()) << c.name;

        model().redo();
        EXPECT_EQ(state(), c.after) << c.name;
        EXPECT_EQ(savedState(), c.after) << c.name;
        EXPECT_TRUE(model().canUndo()) << c.name;
        EXPECT_FALSE(model().canRedo()) << c.name;
    }
}

// Checks the memory in the model and in its file after each step, since a reset empties both.
TEST_F(UndoRedo, UndoingAResetBringsBackTheMemoryOfVanishedAppsAndSavesIt)
{
    // Gone sat second and vanished an hour ago.
    ASSERT_TRUE(store->saveMissingAppsAndWait({{pathOf("Gone"), {std::nullopt, 1, queue.now()}}}));
    // The entry above is stamped with the time before this advance, which is what makes it an hour
    // old.
    queue.advance(3600);
    begin("a2,a0,a1");
    const auto memory = model().missingApps();
    ASSERT_EQ(memory.size(), 1u);

    model().resetLayout();
    ASSERT_TRUE(model().missingApps().empty());
    const int saves = saveCount();
    model().undo();
    EXPECT_EQ(layout(), "a2,a0,a1");
    EXPECT_EQ(model().missingApps(), memory);
    EXPECT_EQ(store->loadMissingApps(), memory);
    EXPECT_EQ(saveCount(), saves + 1);

    model().redo();
    EXPECT_EQ(layout(), "a0,a1,a2");
    EXPECT_TRUE(model().missingApps().empty());
    EXPECT_TRUE(store->loadMissingApps().empty());

    model().undo();
    // Gone was remembered at index 1, so the scan puts it between a2 and a0.
    installed.push_back(app("Gone"));
    model().applyScan(installed);
    EXPECT_EQ(layout(), "a2,Gone,a0,a1") << "the memory works as it did before the reset";
}

// An import replaces three things, the layout, the grid and the memory, and one undo has to bring
// back all of them.
TEST_F(UndoRedo, UndoingAnImportBringsBackTheGridAndTheMemoryOfVanishedApps)
{
    ASSERT_TRUE(store->saveMissingAppsAndWait({{pathOf("Gone"), {std::nullopt, 0, queue.now()}}}));
    begin("a0,a1");
    const auto memory = model().missingApps();
    importDocument({{{"app", {{"_0", pathOf("a1")}}}}, {{"app", {{"_0", pathOf("a0")}}}}}, 9, 6);
    ASSERT_EQ(state(), "a1,a0 | 9x6");
    ASSERT_TRUE(model().missingApps().empty());
    model().undo();
    EXPECT_EQ(savedState(), "a0,a1 | 7x5");
    EXPECT_EQ(store->loadMissingApps(), memory);
}

TEST_F(UndoRedo, UndoingTheGridSizeStoresTheGridAndLeavesTheLayoutFileAlone)
{
    begin("a0,a1");
    model().setGrid(5, 4);
    // Counted after the change, so only a save made by undo could raise it. The grid is kept in
    // the preferences, and undoing it gives no reason to write the layout.
    const int saves = saveCount();
    CurveRecorder curves(model());
    model().undo();
    EXPECT_EQ(savedState(), "a0,a1 | 7x5");
    EXPECT_EQ(saveCount(), saves);
    EXPECT_EQ(curves.curvesOf(ModelProperty::columns), std::vector<std::optional<AnimationCurve>> {commandSpring});
}

TEST_F(UndoRedo, UndoAnimatesWithTheCommandCurveAndSavesOnce)
{
    begin("a0,a1,a2");
    model().sortByName();
    model().move(id("a2"), 0);
    // Attached after the move, so the one curve recorded belongs to undo. A single entry also
    // shows that the items change once and not in stages.
    CurveRecorder curves(model());
    const int saves = saveCount();
    model().undo();
    EXPECT_EQ(layout(), "a0,a1,a2");
    EXPECT_EQ(saveCount(), saves + 1);
    EXPECT_EQ(curves.curvesOf(ModelProperty::items), std::vector<std::optional<AnimationCurve>> {commandSpring});
}

// The state undone to still lists a2, which is no longer installed. It is left out of the layout
// and remembered at index 2, its place in that state, rather than at 0, where it sat when it
// vanished.
TEST_F(UndoRedo, AnAppThatVanishedIsNotBroughtBackButRemembered)
{
    begin("a0,a1,a2");
    model().move(id("a2"), 0);
    ASSERT_EQ(layout(), "a2,a0,a1");
    installed = apps("a0,a1");
    model().applyScan(installed);
    ASSERT_EQ(layout(), "a0,a1");
    EXPECT_TRUE(model().canUndo()) << "the scan is no step, the move still is";

    model().undo();
    EXPECT_EQ(layout(), "a0,a1");
    EXPECT_EQ(savedLayout(), "a0,a1");
    ASSERT_EQ(model().missingApps().count(pathOf("a2")), 1u);
    EXPECT_EQ(model().missingApps().at(pathOf("a2")).index, 2) << "where it sat in the state undone to";
    EXPECT_EQ(store->loadMissingApps(), model().missingApps());

    installed = apps("a0,a1,a2");
    model().applyScan(installed);
    EXPECT_EQ(layout(), "a0,a1,a2") << "reinstalled, it returns there";
    model().redo();
    EXPECT_EQ(layout(), "a2,a0,a1");
}

// A scan adds a2 without becoming a step and without touching what can be redone. Redo brings back
// "a1,a0" and the new application goes at the end, as the saved order does not know it.
TEST_F(UndoRedo, AScanKeepsTheStepsToRedoAndANewChangeForgetsThem)
{
    begin("a0,a1");
    model().move(id("a1"), 0);
    model().undo();
    installed = apps("a0,a1,a2");
    model().applyScan(installed);
    ASSERT_EQ(layout(), "a0,a1,a2");
    EXPECT_FALSE(model().canUndo());
    ASSERT_TRUE(model().canRedo());
    model().redo();
    EXPECT_EQ(layout(), "a1,a0,a2") << "the new app joins the layout redone to";
    EXPECT_EQ(savedLayout(), layout());

    model().undo();
    ASSERT_TRUE(model().canRedo());
    model().sortByName();
    model().move(id("a2"), 0);
    EXPECT_FALSE(model().canRedo());
    // With the steps forgotten, redo has nothing to make again and must leave the layout as it is.
    model().redo();
    EXPECT_EQ(layout(), "a2,a0,a1");
}

TEST_F(UndoRedo, FiftyStepsAreKept)
{
    begin("a0,a1");
    // Even steps move a0 to the second place and odd ones move it back, so each of the 60 changes
    // the layout. The ten oldest steps are dropped, and since ten is even, the oldest state left
    // is "a0,a1".
    for (int step = 0; step < 60; ++step)
        model().move(id("a0"), step % 2 == 0 ? 1 : 0);
    int undone = 0;
    while (model().canUndo()) {
        model().undo();
        ++undone;
    }
    EXPECT_EQ(undone, 50);
    EXPECT_EQ(layout(), "a0,a1") << "back to the state after the tenth step";
    int redone = 0;
    while (model().canRedo()) {
        model().redo();
        ++redone;
    }
    EXPECT_EQ(redone, 50);
}

TEST_F(UndoRedo, APauseInTypingANameStartsANewStep)
{
    begin("[Tools: Gimp]");
    const Uuid tools = folderID("Tools");
    model().renameFolder(tools, "Wo");
    model().renameFolder(tools, "Wor");
    queue.advance(1.5);
    model().renameFolder(tools, "Work");
    model().undo();
    EXPECT_EQ(layout(), "[Wor: Gimp]");
    // Saving a typed name is delayed, but undo writes at once: no time passes between the undo and
    // this check.
    EXPECT_EQ(savedLayout(), "[Wor: Gimp]");
    model().undo();
    EXPECT_EQ(layout(), "[Tools: Gimp]");
    EXPECT_FALSE(model().canUndo());
}

// Undo and redo are ignored while an item is held, so the drag goes on untouched. After the drop
// it is one step, and undo returns to the layout from before the item was picked up.
TEST_F(UndoRedo, UndoDuringADragDoesNothing)
{
    begin("a0,a1,a2,a3,a4,a5");
    model().sortByName();
    model().move(id("a5"), 0);
    pickUp(icon(2), offset(icon(4), 70));
    queue.advance(0.36);
    const std::string dragged = layout();
    // Makes sure that the drag has already changed the layout; if it had not, an undo that wrongly
    // ran could go unnoticed.
    ASSERT_NE(dragged, "a5,a0,a1,a2,a3,a4");
    model().undo();
    model().redo();
    EXPECT_EQ(layout(), dragged);
    EXPECT_TRUE(model().drag());
    release();
    queue.advance(1);
    model().undo();
    EXPECT_EQ(layout(), "a5,a0,a1,a2,a3,a4");
}

TEST_F(UndoRedo, UndoClosesAnOpenFolderThatNoLongerExistsAndNeverOpensOne)
{
    begin("a0,a1,a2");
    pickUp(icon(2), offset(icon(0), 18, 24));
    release();
    queue.advance(1);
    ASSERT_TRUE(model().openFolderID());
    // Undo removes the folder whose panel is open, so text editing in it has to end too; the count
    // must rise above this value.
    const int endedEditing = window.clearedFirstResponder;
    model().undo();
    EXPECT_FALSE(model().openFolderID());
    EXPECT_GT(window.clearedFirstResponder, endedEditing);

    // Undone before the new folder had time to open: it does not open.
    model().redo();
    model().undo();
    pickUp(icon(1), offset(icon(0), 18, 24));
    release();
    model().undo();
    // Gives a delayed opening time to run, so that one left over from the undone drop would be
    // seen.
    queue.advance(1);
    EXPECT_FALSE(model().openFolderID());
    EXPECT_EQ(layout(), "a0,a1,a2");
}

// Undoing the rename changes the folder's name but not its id, so the open panel still has its
// folder.
TEST_F(UndoRedo, AFolderThatStillExistsStaysOpen)
{
    begin("a0,[Tools: Gimp,Vim]");
    model().openFolder(folderID("Tools"));
    model().renameFolder(folderID("Tools"), "Work");
    model().undo();
    EXPECT_EQ(layout(), "a0,[Tools: Gimp,Vim]");
    EXPECT_EQ(model().openFolderID(), folderID("Tools"));
}

TEST_F(UndoRedo, ARestoredLayoutIsReconciledWithTheInstalledApps)
{
    begin("a0,a1");
    // Old is not installed, so it is left out and remembered.
    model().restoreLayout(layout_text::parse("Old,a1,[Kept: a0]"), {});
    EXPECT_EQ(layout(), "a1,[Kept: a0]");
    EXPECT_EQ(model().missingApps().count(pathOf("Old")), 1u) << "remembered, in case it comes back";
    model().undo();
    EXPECT_EQ(savedLayout(), "a0,a1");
}

// Typing the old name again leaves nothing to take back, so the rename's step goes and the next
// undo reaches the sort.
TEST_F(UndoRedo, ANameTypedAndTakenBackIsNoStep)
{
    begin("[Tools: Gimp],a0");
    model().sortByName();
    ASSERT_EQ(layout(), "a0,[Tools: Gimp]");
    const Uuid tools = folderID("Tools");
    model().renameFolder(tools, "Wo");
    EXPECT_TRUE(model().canUndo());
    model().renameFolder(tools, "Tools");
    model().undo();
    EXPECT_EQ(layout(), "[Tools: Gimp],a0") << "the sort is undone at once";
    EXPECT_FALSE(model().canUndo());
}

// No time passes here, so undo comes while the name's delayed save is still due. The file has to
// hold the old name, and redo brings back the last name typed, "Wo", not the "W" before it.
TEST_F(UndoRedo, UndoWhileANameIsTypedTakesTheNameBackAtOnce)
{
    begin("a0,[Tools: Gimp]");
    const Uuid tools = folderID("Tools");
    model().renameFolder(tools, "W");
    ASSERT_TRUE(model().canUndo());
    model().renameFolder(tools, "Wo");
    model().undo();
    EXPECT_EQ(layout(), "a0,[Tools: Gimp]");
    EXPECT_EQ(savedLayout(), "a0,[Tools: Gimp]");
    model().redo();
    EXPECT_EQ(layout(), "a0,[Wo: Gimp]");
}
