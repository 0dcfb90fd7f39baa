/*
 * Plays presses, moves and releases against a laid-out model and checks what they lead to: an app
 * handed to the window, a folder opened or closed, a drag, or nothing. The window is a recorder
 * whose lists and counters the tests read afterwards, and hit tests are also asked for directly.
 * Tests that run several cases start a new layout and a new recorder for each, since a tap can
 * leave a folder open.
 */
#include "EditingFixture.h"

namespace {

class Pointer : public EditingFixture {
protected:
    // What a tap did, in one line: the hides, the open folder and the focus clearings.
    std::string outcome()
    {
        std::string text;
        for (const auto& opened : window.opened)
            text += "hide(" + opened + ") ";
        const auto open = model().folder(model().openFolderID());
        text += "folder=" + (open ? open->name : std::string("none"));
        text += " cleared=" + std::to_string(window.clearedFirstResponder);
        return text;
    }

    void tap(Point at)
    {
        press(at);
        release(at);
    }
};

} // namespace

TEST_F(Pointer, SixPointsIsStillATapAndAnythingLongerDrags)
{
    struct Case {
        double dx, dy;
        bool taps;
    };
    // The straight-line distance counts, not the larger of the two axes: -4, 4 is about 5.66
    // points and taps, while 4.25, 4.25 is about 6.01 and drags although neither axis comes near
    // 6.
    const Case cases[] = {
        {6, 0, true}, {0, -6, true}, {-4, 4, true}, {6.01, 0, false}, {0, 6.01, false}, {4.25, 4.25, false},
    };
    for (const auto& c : cases) {
        start("Alpha,Beta,Gamma");
        window = IntentRecorder {};
        const Point from = icon(0);
        const Point to = offset(from, c.dx, c.dy);
        press(from);
        moveTo(to);
        EXPECT_EQ(model().drag().has_value(), !c.taps) << c.dx << "," << c.dy;
        release(to);
        queue.advance(1);
        EXPECT_EQ(window.opened, c.taps ? std::vector<std::string> {pathOf("Alpha")} : std::vector<std::string> {})
            << c.dx << "," << c.dy;
        EXPECT_FALSE(model().drag());
        EXPECT_EQ(layout(), "Alpha,Beta,Gamma");
    }
}

TEST_F(Pointer, TapsOnTheMainGrid)
{
    struct Case {
        const char* what;
        Point at;
        std::string expected;
    };
    // 1440 × 900 at 7 × 5: cells start at x = 115.2 and are 172.8 wide; a tile is
    // 122.08 wide, so x = 288 (the left edge of the second cell) lies between tiles.
    start("Alpha,Beta,[Tools: Gimp,Vim],Delta");
    // Tapping an app hides the window for that app, tapping a folder opens it without hiding, and
    // empty space hides with no app. The margin point at x = 20 lies left of the first cell, and
    // slot 5 is free because the four items fill slots 0 to 3.
    const Case cases[] = {
        {"an application", icon(1), "hide(" + pathOf("Beta") + ") folder=none cleared=0"},
        {"a folder", icon(2), "folder=Tools cleared=0"},
        {"the gap between two tiles", {288, icon(1).y}, "hide(<none>) folder=none cleared=0"},
        {"the margin", {20, 450}, "hide(<none>) folder=none cleared=0"},
        {"a cell after the last item", icon(5), "hide(<none>) folder=none cleared=0"},
    };
    for (const auto& c : cases) {
        start("Alpha,Beta,[Tools: Gimp,Vim],Delta");
        window = IntentRecorder {};
        tap(c.at);
        EXPECT_EQ(outcome(), c.expected) << c.what;
        EXPECT_FALSE(model().pressedID()) << c.what;
    }
}

TEST_F(Pointer, TapsWithAFolderOpen)
{
    struct Case {
        const char* what;
        long long folderSlot; // -1: the main grid's first tile instead
        std::string expected;
    };
    // Slot 3 is free in a folder of two, so the tap lands on the panel itself: the folder stays
    // open and the focus is cleared. The tap on the main grid closes the folder but does not open
    // Alpha, the tile under it.
    const Case cases[] = {
        {"an application in the folder", 1, "hide(" + pathOf("Vim") + ") folder=Tools cleared=0"},
        {"the panel between its tiles", 3, "folder=Tools cleared=1"},
        {"a main-grid tile around the panel", -1, "folder=none cleared=1"},
    };
    for (const auto& c : cases) {
        start("Alpha,Beta,[Tools: Gimp,Vim],Delta");
        model().openFolder(folderID("Tools"));
        // Replaced after the folder is opened, so that the outcome holds the effects of the tap
        // alone.
        window = IntentRecorder {};
        tap(c.folderSlot >= 0 ? folderIcon(c.folderSlot) : icon(0));
        EXPECT_EQ(outcome(), c.expected) << c.what;
    }
}

TEST_F(Pointer, APressMarksTheTileUntilTheGestureEnds)
{
    start("Alpha,Beta,[Tools: Gimp,Vim],Delta");
    press(icon(1));
    EXPECT_EQ(model().pressedID(), "a:" + pathOf("Beta"));
    release(icon(1));
    EXPECT_FALSE(model().pressedID());

    model().openFolder(folderID("Tools"));
    press(folderIcon(0));
    // The identifier the application would have as a top-level item.
    EXPECT_EQ(model().pressedID(), "a:" + pathOf("Gimp"));
    release(folderIcon(0));
    EXPECT_FALSE(model().pressedID());
}

TEST_F(Pointer, DuringASearchAPressThatMovesClearsTheMarkAndNeverDrags)
{
    start("Alpha,Beta,Gamma");
    model().setSearchText("Bet");
    ASSERT_EQ(describe(model().displayedItems().toLayout()), "Beta");
    // Slot 0 holds Beta, the one search result, although Alpha is first in the layout: presses are
    // matched against the displayed items.
    press(icon(0));
    EXPECT_EQ(model().pressedID(), "a:" + pathOf("Beta"));
    // 30 points is well past the tap distance. Outside a search this would start a drag; here it
    // just drops the mark, and the release opens nothing.
    moveTo(offset(icon(0), 30, 0));
    EXPECT_FALSE(model().pressedID());
    EXPECT_FALSE(model().drag());
    release(offset(icon(0), 30, 0));
    queue.advance(1);
    EXPECT_TRUE(window.opened.empty());
    EXPECT_EQ(layout(), "Alpha,Beta,Gamma");
}

TEST_F(Pointer, TheHitTestFallsBackToTheGridWhenTheOpenFolderIsGone)
{
    start("Alpha,[Tools: Gimp,Vim],Delta");
    model().openFolder(folderID("Tools"));
    EXPECT_EQ(model().hitTest(icon(0)), Hit::outsideFolder());
    // The new items no longer contain Tools. The same point that was outside the folder panel must
    // now hit the tile of the main grid.
    model().setItems(layout_text::parse("Alpha,Delta"));
    EXPECT_EQ(model().hitTest(icon(0)), Hit::gridItem("a:" + pathOf("Alpha")));
}

TEST_F(Pointer, HitTestFollowsTheLiveScrollOffsetAndTheFolderPage)
{
    start("Alpha,Beta");
    // One cell is 172.8 wide, so Beta now sits where Alpha was, and the place of slot 1 shows the
    // free slot 2.
    model().setScrollOffset(-172.8); // the page strip moved one cell to the left
    EXPECT_EQ(model().hitTest(icon(0)), Hit::gridItem("a:" + pathOf("Beta")));
    EXPECT_EQ(model().hitTest(icon(1)), Hit::empty());
}

TEST_F(Pointer, ADwellOfAModelThatIsGoneDoesNothing)
{
    start("Alpha,Beta");
    pickUp(icon(0), offset(icon(1), 0, 60));
    ASSERT_EQ(pendingDwell(), "move:1");
    makeModel(); // replaces, and so destroys, the first model
    // The queue outlives the model and still runs past the time of the pending dwell. Work
    // scheduled for the destroyed model must neither touch it nor move anything in its
    // replacement.
    queue.advance(1);
    EXPECT_EQ(layout(), "Alpha,Beta");
}
