// Gestures whose release never comes: the launcher hides (hot key, --hide, focus loss)
// under a pressed button or a drag, and the release goes to another program.
#include "EditingFixture.h"

#include <functional>

using layout_text::apps;

namespace {

const std::string fiveApps = "a0,a1,a2,a3,a4";

class GestureCancel : public EditingFixture {
protected:
    void tap(Point at)
    {
        press(at);
        release(at);
    }

    std::string idOf(std::string_view name) const { return "a:" + pathOf(name); }

    // A scan that finds `names` and finishes now (with any scan still under way).
    void scanFinds(std::string_view names)
    {
        installed = apps(names);
        model().refreshApps();
        while (runner.pendingCount() > 0)
            runner.finishNext();
    }
};

} // namespace

TEST_F(GestureCancel, APressCutOffIsForgottenAndTheNextTapOpensItsOwnTile)
{
    start(fiveApps);
    press(icon(0));
    ASSERT_EQ(model().pressedID(), idOf("a0"));
    model().cancelGesture();
    EXPECT_FALSE(model().pressedID()) << "the old tile no longer looks pressed";
    EXPECT_FALSE(model().gestureInProgress());

    tap(icon(3));
    EXPECT_EQ(window.opened, std::vector<std::string> {pathOf("a3")});
}

TEST_F(GestureCancel, APressCutOffDoesNotTurnTheNextPressIntoADragOfTheOldTile)
{
    start(fiveApps);
    press(icon(0));
    model().cancelGesture();
    // The next gesture starts on a4 and moves: it drags a4, not a0.
    pickUp(icon(4), offset(icon(4), 30));
    ASSERT_TRUE(model().drag());
    EXPECT_EQ(model().drag()->id, idOf("a4"));
}

TEST_F(GestureCancel, ADragCutOffEndsAtOnceWhereItLeftTheItemWithoutGroupingOrLaterMoves)
{
    // Cut off while a grouping waits for its dwell, and once the highlight is up.
    for (const bool highlighted : {false, true}) {
        start(fiveApps);
        // a0 dwells on a2's cell (beyond the merge radius) and is moved there.
        pickUp(icon(0), offset(icon(2), 70));
        queue.advance(0.36);
        ASSERT_EQ(layout(), "a1,a2,a0,a3,a4");
        // Then it rests on a3, close enough to group.
        moveTo(icon(3));
        if (highlighted) {
            queue.advance(0.2);
            ASSERT_EQ(model().mergeTargetID(), idOf("a3"));
        } else {
            ASSERT_TRUE(pendingDwell());
        }
        const int saves = saveCount();

        model().cancelGesture();
        EXPECT_FALSE(model().drag()) << highlighted;
        EXPECT_FALSE(model().mergeTargetID()) << highlighted;
        EXPECT_FALSE(pendingDwell()) << highlighted;
        EXPECT_EQ(layout(), "a1,a2,a0,a3,a4") << highlighted;
        EXPECT_EQ(saveCount(), saves + 1) << "the moves of the drag are kept" << highlighted;
        EXPECT_EQ(savedLayout(), "a1,a2,a0,a3,a4") << highlighted;

        queue.advance(2);
        EXPECT_EQ(layout(), "a1,a2,a0,a3,a4") << "nothing groups later" << highlighted;
        EXPECT_FALSE(model().openFolderID()) << highlighted;
        EXPECT_TRUE(window.opened.empty()) << highlighted;
    }
}

TEST_F(GestureCancel, TheScanHeldBackByACutOffDragIsAppliedThenAndNeverPutBackLater)
{
    start(fiveApps);
    pickUp(icon(0), offset(icon(0), 30));
    scanFinds("a0,a1,a2,a3,a4,Early");
    ASSERT_EQ(layout(), fiveApps) << "held back during the drag";

    model().cancelGesture();
    EXPECT_EQ(layout(), "a0,a1,a2,a3,a4,Early");
    EXPECT_FALSE(model().deferredScan());

    // A newer scan: Early went away, Late came.
    scanFinds("a0,a1,a2,a3,a4,Late");
    ASSERT_EQ(layout(), "a0,a1,a2,a3,a4,Late");

    // The next drag ends with a drop and its glide; the old scan must not come back.
    pickUp(icon(1), offset(icon(1), 30));
    release();
    queue.advance(1);
    EXPECT_FALSE(model().drag());
    EXPECT_EQ(layout(), "a0,a1,a2,a3,a4,Late");
    EXPECT_EQ(savedLayout(), "a0,a1,a2,a3,a4,Late");
}

TEST_F(GestureCancel, HidingDuringTheDropGlideClearsTheDragAndAppliesTheScanWithoutSavingAgain)
{
    start(fiveApps);
    pickUp(icon(0), offset(icon(0), 30));
    release();
    ASSERT_TRUE(model().drag() && model().drag()->dropping);
    scanFinds("a0,a1,a2,a3,a4,Early");
    const int saves = saveCount();

    model().cancelGesture();
    EXPECT_FALSE(model().drag());
    EXPECT_EQ(layout(), "a0,a1,a2,a3,a4,Early");
    EXPECT_EQ(saveCount(), saves + 1) << "only the scan's own save: the drop had saved";

    // The glide's clean-up finds nothing left to clear, even with a new drag under way.
    pickUp(icon(2), offset(icon(2), 30));
    queue.advance(0.5);
    EXPECT_TRUE(model().drag());
}

TEST_F(GestureCancel, AHeldBackScanIsAppliedHoweverTheDragEnds)
{
    struct Case {
        const char* how;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"a drop", [this] {
             release();
             queue.advance(1);
         }},
        {"hiding", [this] { model().cancelGesture(); }},
        {"showing again", [this] { model().willShow(); }},
        {"an import", [this] {
             const auto document = model().exportLayoutData();
             ASSERT_TRUE(document.hasValue());
             EXPECT_TRUE(model().importLayout(document.value()));
         }},
    };
    for (const auto& c : cases) {
        start(fiveApps);
        pickUp(icon(0), offset(icon(0), 30));
        scanFinds("a0,a1,a2,a3,a4,Early");
        ASSERT_TRUE(model().deferredScan()) << c.how;

        c.end();
        EXPECT_FALSE(model().drag()) << c.how;
        EXPECT_FALSE(model().deferredScan()) << c.how;
        EXPECT_EQ(model().apps().count(pathOf("Early")), 1u) << c.how;
    }
}
