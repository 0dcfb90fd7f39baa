/*
 * Plays pointer drags against the launcher model and checks the resulting layout, the saves, the
 * page and the animation curves. A test lays out the grid with start, drags with pickUp, moveTo
 * and release, and lets time pass only through queue.advance. Timed effects are checked just
 * before and just after they fall due, so the pairs of advances pin down each delay. Layouts are
 * compared as text, with a folder written as its name and members in brackets.
 */
#include "EditingFixture.h"

#include <cmath>

using layout_text::apps;

namespace {

// Ten items leave free cells on the first page, which holds 35; the tests of reordering and of the
// empty cells rely on that.
const std::string tenApps = "a0,a1,a2,a3,a4,a5,a6,a7,a8,a9";

// Builds the layout text for `count` items: 3 gives "a0,a1,a2" and 0 gives an empty string.
std::string appsNamed(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += (i ? ",a" : "a") + std::to_string(i);
    return text;
}

// The layout after moving item `from` of `names` to index `to`.
std::string moved(std::vector<std::string> names, std::size_t from, std::size_t to)
{
    // Has to be a copy, because the erase below shifts the elements and a reference would then
    // name another item.
    const std::string item = names[from];
    // Erasing first makes `to` the item's final index. Moving 2 to 5 in ten items gives
    // a0,a1,a3,a4,a5,a2,a6 and so on, and 9 is the largest valid target, which appends.
    names.erase(names.begin() + static_cast<long>(from));
    names.insert(names.begin() + static_cast<long>(to), item);
    std::string text;
    for (const auto& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text;
}

// Uses the same names as appsNamed, so the output of moved can be compared with a layout started
// from that text.
std::vector<std::string> namesOf(int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back("a" + std::to_string(i));
    return names;
}

// The factors in away form a 3-4-5 triangle, so the distance is kept: 50 means 30 to the right and
// 40 down.
class DragDrop : public EditingFixture {
protected:
    // A point `distance` points from p, down and to the right at 3:4.
    static Point away(Point p, double distance) { return offset(p, 0.6 * distance, 0.8 * distance); }
};

} // namespace

TEST_F(DragDrop, DwellingOnAnotherTileReordersTheGridLive)
{
    start(tenApps);
    // Created after start, so that the changes made while laying out the grid are not recorded.
    CurveRecorder curves(model());
    // 70 points right of the fifth icon: in its cell, beyond the merge radius.
    pickUp(icon(2), offset(icon(5), 70));
    ASSERT_TRUE(model().drag());
    // Together with the 0.02 below this brackets the reorder delay: nothing at 0.34 seconds, done
    // at 0.36.
    queue.advance(0.34);
    EXPECT_EQ(layout(), tenApps);
    queue.advance(0.02);
    EXPECT_EQ(layout(), moved(namesOf(10), 2, 5));
    EXPECT_EQ(curves.curvesOf(ModelProperty::items),
              std::vector<std::optional<AnimationCurve>> {AnimationCurve::spring(0.32, 0.82, 0)});
}

TEST_F(DragDrop, SweepingAcrossTilesChangesNothingUntilThePointerRests)
{
    start(tenApps);
    const int saves = saveCount();
    pickUp(icon(2), offset(icon(3), 70));
    // Each move comes just before the wait would end, and a new target starts a new wait. In all
    // 1.36 seconds pass without a reorder, although no single rest reaches 0.36.
    for (const long long slot : {4, 5, 6}) {
        queue.advance(0.34);
        moveTo(offset(icon(slot), 70));
    }
    queue.advance(0.34);
    EXPECT_EQ(layout(), tenApps);
    EXPECT_EQ(saveCount(), saves);
    queue.advance(0.02);
    EXPECT_EQ(layout(), moved(namesOf(10), 2, 6));
}

TEST_F(DragDrop, MergeRadiusIsSixTenthsOfTheIconSize)
{
    // Distances on either side of the merge radius, so the same steps lead once to a highlight and
    // once to a reorder.
    struct Case {
        double distance;
        bool highlights;
    };
    // Icon size 94.08 at 1440 × 900 with 7 × 5: the merge radius is 56.448.
    for (const Case c : {Case {56, true}, Case {57, false}}) {
        start(tenApps);
        // Guards the two distances: with another icon size, 56 and 57 might no longer lie on
        // opposite sides of the radius.
        ASSERT_DOUBLE_EQ(model().metrics().iconSize(), 94.08);
        CurveRecorder curves(model());
        pickUp(icon(2), away(icon(5), c.distance));
        // The highlight falls due between 0.17 and 0.19 seconds, earlier than a reorder, which is
        // why the move is still pending in the other case.
        queue.advance(0.17);
        EXPECT_FALSE(model().mergeTargetID());
        queue.advance(0.02);
        if (c.highlights) {
            EXPECT_EQ(model().mergeTargetID(), "a:" + pathOf("a5")) << c.distance;
            EXPECT_EQ(curves.curvesOf(ModelProperty::mergeTargetID),
                      std::vector<std::optional<AnimationCurve>> {AnimationCurve::spring(0.25, 0.7, 0)});
        } else {
            EXPECT_FALSE(model().mergeTargetID()) << c.distance;
            EXPECT_EQ(pendingDwell(), "move:5") << c.distance;
        }
        // Long enough for a reorder: a highlighted tile stays where it is so that it can be
        // dropped on, while the other case completes its move.
        queue.advance(1);
        EXPECT_EQ(layout(), c.highlights ? tenApps : moved(namesOf(10), 2, 5)) << c.distance;
    }
}

TEST_F(DragDrop, AHighlightSurvivesWithinTheKeepRadius)
{
    start(tenApps);
    pickUp(icon(2), away(icon(5), 50));
    queue.advance(0.2);
    ASSERT_EQ(model().mergeTargetID(), "a:" + pathOf("a5"));
    // 0.85 × 94.08 = 79.968.
    moveTo(offset(icon(5), 79.9));
    // 79.9 is beyond the merge radius of 56.448 but within the keep radius. The wider limit keeps
    // the highlight from flickering when the pointer trembles at the border.
    EXPECT_EQ(model().mergeTargetID(), "a:" + pathOf("a5"));
    EXPECT_FALSE(pendingDwell());
    queue.advance(1);
    EXPECT_EQ(layout(), tenApps);
    // Just past 79.968: the highlight goes at once, without a wait, and the reorder starts its own
    // delay.
    moveTo(offset(icon(5), 80));
    EXPECT_FALSE(model().mergeTargetID());
    EXPECT_EQ(pendingDwell(), "move:5");
}

TEST_F(DragDrop, DroppingOnAHighlightedApplicationMakesAFolderThatOpensLater)
{
    start(tenApps);
    CurveRecorder curves(model());
    pickUp(icon(2), away(icon(5), 50));
    queue.advance(0.2);
    // Moved away, but not beyond the keep radius: the highlight still decides.
    moveTo(offset(icon(5), 75));
    // Counted and cleared right before the release, so that what follows belongs to the drop
    // alone.
    const int saves = saveCount();
    curves.clear();
    release();
    // The folder takes the place of the target a5, which comes first inside it, followed by the
    // dragged a2.
    EXPECT_EQ(layout(), "a0,a1,a3,a4,[New Folder: a5,a2],a6,a7,a8,a9");
    EXPECT_EQ(savedLayout(), layout());
    EXPECT_EQ(saveCount(), saves + 1);
    EXPECT_FALSE(model().drag());
    EXPECT_FALSE(model().mergeTargetID());
    EXPECT_EQ(curves.curvesOf(ModelProperty::items),
              std::vector<std::optional<AnimationCurve>> {AnimationCurve::spring(0.35, 0.8, 0)});

    // The new folder opens about 0.3 seconds after the drop, and opening it causes no second save.
    queue.advance(0.29);
    EXPECT_FALSE(model().openFolderID());
    queue.advance(0.02);
    EXPECT_EQ(model().openFolderID(), folderID("New Folder"));
    EXPECT_EQ(curves.curvesOf(ModelProperty::openFolderID).back(), AnimationCurve::spring(0.34, 0.86, 0));
    EXPECT_EQ(saveCount(), saves + 1);
}

TEST_F(DragDrop, ADropCloseEnoughGroupsBeforeTheHighlightAppears)
{
    start(tenApps);
    pickUp(icon(2), away(icon(5), 50));
    // No time has passed, so no highlight exists yet; the distance at the moment of release is
    // enough to group.
    release();
    EXPECT_EQ(layout(), "a0,a1,a3,a4,[New Folder: a5,a2],a6,a7,a8,a9");
}

TEST_F(DragDrop, DroppingOnAFolderAppendsAndKeepsItClosed)
{
    start("a0,a1,[Tools: Gimp,Vim],a3");
    pickUp(icon(0), away(icon(2), 30));
    const int saves = saveCount();
    release();
    EXPECT_EQ(layout(), "a1,[Tools: Gimp,Vim,a0],a3");
    EXPECT_EQ(saveCount(), saves + 1);
    // Well past the 0.3 seconds after which a newly made folder would open.
    queue.advance(2);
    EXPECT_FALSE(model().openFolderID());
}

TEST_F(DragDrop, AFolderIsNeverAMergeSourceItOnlyReorders)
{
    start("a0,a1,[Tools: Gimp,Vim],a3");
    // Right on the centre of an application, where a dragged application would get a highlight.
    pickUp(icon(2), icon(0));
    queue.advance(0.2);
    EXPECT_FALSE(model().mergeTargetID());
    queue.advance(0.2);
    EXPECT_EQ(layout(), "[Tools: Gimp,Vim],a0,a1,a3");
    release();
    queue.advance(1);
    EXPECT_EQ(layout(), "[Tools: Gimp,Vim],a0,a1,a3");
}

TEST_F(DragDrop, TheFreeCellsAfterTheLastItemMoveItToTheEnd)
{
    // Slot 12 (second row, sixth column) is empty with ten items.
    start(tenApps);
    pickUp(icon(2), icon(12));
    // The wait over free cells is shorter than over a tile: it ends between 0.29 and 0.31 seconds.
    queue.advance(0.29);
    EXPECT_EQ(layout(), tenApps);
    queue.advance(0.02);
    EXPECT_EQ(layout(), moved(namesOf(10), 2, 9));
    release();

    start(tenApps);
    pickUp(icon(9), icon(12));
    // The last item is already at the end, so there is no move to schedule.
    EXPECT_FALSE(pendingDwell());
    queue.advance(1);
    EXPECT_EQ(layout(), tenApps);
}

TEST_F(DragDrop, RestingAtTheScreenEdgeTurnsExactlyOnePage)
{
    start(appsNamed(80)); // three pages of 35
    // Pages count from 0, so this is the third and last one, with ten items.
    model().goToPage(2);
    CurveRecorder curves(model());
    const Point left {39, icon(0).y};
    pickUp(icon(0), left);
    // A page turn needs the longest rest, between 0.64 and 0.66 seconds.
    queue.advance(0.64);
    EXPECT_EQ(model().page(), 2);
    queue.advance(0.02);
    EXPECT_EQ(model().page(), 1);
    EXPECT_EQ(curves.curvesOf(ModelProperty::page).back(), AnimationCurve::spring(0.42, 0.86, 0));
    // Resting still: no pointer event, no further page.
    queue.advance(5);
    EXPECT_EQ(model().page(), 1);
    // The next movement inside the zone asks for the following page.
    moveTo({38, left.y});
    queue.advance(0.66);
    EXPECT_EQ(model().page(), 0);
    // There is no page before the first: nothing is scheduled.
    moveTo({37, left.y});
    EXPECT_FALSE(pendingDwell());
    queue.advance(1);
    EXPECT_EQ(model().page(), 0);
}

TEST_F(DragDrop, TheEdgeZoneIsFortyPointsWide)
{
    start(appsNamed(80));
    pickUp(icon(0), {1400, icon(0).y}); // exactly width − 40: outside the zone
    EXPECT_FALSE(pendingDwell());
    moveTo({1400.01, icon(0).y});
    // The right zone starts just beyond 1400 on the 1440-point width, and the left zone ends just
    // before 40.
    EXPECT_EQ(pendingDwell(), "page:1");
    // x = 40 is outside the left zone (and outside the cells: nothing to do there).
    moveTo({40, icon(0).y});
    EXPECT_FALSE(pendingDwell());
}

TEST_F(DragDrop, ADropOnAnotherPageEndsWithoutTheGlide)
{
    start(appsNamed(80));
    model().goToPage(2);
    pickUp(icon(0), {39, icon(0).y});
    queue.advance(0.7);
    ASSERT_EQ(model().page(), 1);
    const int saves = saveCount();
    release();
    // Checked without advancing the queue: the drag is gone as soon as the button is released,
    // whereas a drop on the same page stays in its glide.
    EXPECT_FALSE(model().drag());
    EXPECT_EQ(saveCount(), saves + 1);
    // Parsing and describing the start text brings it into the same form as layout(). The order is
    // unchanged, yet the drop has saved once.
    EXPECT_EQ(layout(), describe(layout_text::parse(appsNamed(80))));
}

TEST_F(DragDrop, AnAnimatedDropGlidesHomeThenClears)
{
    start(tenApps);
    CurveRecorder curves(model());
    pickUp(icon(2), offset(icon(5), 70));
    queue.advance(0.4); // a2 now sits in slot 5
    const int saves = saveCount();
    curves.clear();
    release();
    EXPECT_EQ(saveCount(), saves + 1);
    ASSERT_TRUE(model().drag());
    // The drag outlives the release, marked as dropping, until the glide has ended.
    EXPECT_TRUE(model().drag()->dropping);
    // Grabbed at the icon centre, so the pointer glides onto the icon's new home.
    EXPECT_EQ(model().tracker().location(), icon(5));
    EXPECT_EQ(curves.curvesOf(ModelProperty::trackerLocation),
              std::vector<std::optional<AnimationCurve>> {AnimationCurve::easeOut(0.18)});

    // Pointer changes during the glide move nothing.
    press(icon(0));
    moveTo(icon(8));
    EXPECT_EQ(model().tracker().location(), icon(5));

    // The clean-up comes slightly after the 0.18 second curve: the drag is still there at 0.18 and
    // gone at 0.191.
    queue.advance(0.18);
    EXPECT_TRUE(model().drag());
    queue.advance(0.011);
    EXPECT_FALSE(model().drag());
    queue.advance(1);
    EXPECT_EQ(layout(), moved(namesOf(10), 2, 5));
}

TEST_F(DragDrop, ReleasingAgainDuringTheGlideDropsAgainButClearsOnce)
{
    start(tenApps);
    pickUp(icon(2), offset(icon(2), 20));
    release();
    // Started after the first release, so the count below leaves out that drop.
    CurveRecorder curves(model());
    queue.advance(0.1);
    // A click during the glide: its press is ignored, its release drops again.
    press(icon(0));
    release(icon(0));
    EXPECT_TRUE(model().drag());
    // 0.2 seconds after the first release but only 0.1 after the second, so it is the first
    // clean-up that clears the drag.
    queue.advance(0.1);
    EXPECT_FALSE(model().drag());
    queue.advance(1);
    // Dropping again, cleared by the first clean-up; the second finds nothing to clear.
    EXPECT_EQ(curves.count(ModelProperty::drag), 2);
    EXPECT_FALSE(model().drag());
    EXPECT_EQ(layout(), tenApps);
}

TEST_F(DragDrop, ScansDuringADragWaitForTheGlideAndOnlyTheLastIsApplied)
{
    start("a0,a1,a2,a3,a4");
    pickUp(icon(2), offset(icon(2), 20));
    // Two scans finish while the drag is held. The first finds Early and the second Late, and only
    // Late may reach the layout.
    installed = apps("a0,a1,a2,a3,a4,Early");
    model().refreshApps();
    runner.finishNext();
    installed = apps("a0,a1,a2,a3,a4,Late");
    model().refreshApps();
    runner.finishNext();
    EXPECT_EQ(layout(), "a0,a1,a2,a3,a4");
    const long long generation = model().appsGeneration();

    release();
    queue.advance(0.18);
    EXPECT_EQ(layout(), "a0,a1,a2,a3,a4");
    queue.advance(0.011);
    EXPECT_EQ(layout(), "a0,a1,a2,a3,a4,Late");
    EXPECT_EQ(savedLayout(), "a0,a1,a2,a3,a4,Late");
    // One step for two scans: the replaced one was never applied.
    EXPECT_EQ(model().appsGeneration(), generation + 1);
    EXPECT_FALSE(model().deferredScan());
    queue.advance(1);
    EXPECT_EQ(model().appsGeneration(), generation + 1);
}

TEST_F(DragDrop, AGroupingDropAppliesTheWaitingScanAtOnce)
{
    start("a0,a1,a2,a3,a4");
    pickUp(icon(2), away(icon(0), 20));
    installed = apps("a0,a1,a2,a3,a4,Late");
    model().refreshApps();
    runner.finishNext();
    release();
    // Grouping has no glide to wait for, so Late is already there without any advance of the
    // queue.
    EXPECT_EQ(layout(), "[New Folder: a0,a2],a1,a3,a4,Late");
    EXPECT_EQ(savedLayout(), layout());
}
