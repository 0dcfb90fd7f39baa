/*
 * Drags apps out of an open folder and around inside it, then checks the layout, the drag state
 * and the curves of the changes. A folder is opened first, because the positions pressed on are
 * computed from the open one. A press and a move start the drag; after that, the distance from the
 * panel or the time passed on the fixture's queue decides what happens. The layout can therefore
 * change before the release, and the saved layout is read only after the queue has moved on.
 */
#include "EditingFixture.h"

namespace {

class FolderDrag : public EditingFixture {
protected:
    void openTools(std::string_view saved)
    {
        start(saved);
        model().openFolder(folderID("Tools"));
    }

    // `beyond` points below the open panel, in line with its first icon.
    Point belowPanel(double beyond)
    {
        // Reads the open folder, so it must be evaluated before a pull-out closes that folder; as
        // an argument of pickUp it is.
        return {folderIcon(0).x, openFolderMetrics().panelRect.maxY() + beyond};
    }
};

} // namespace

TEST_F(FolderDrag, PullingOutTheFirstOfTwoLeavesTheOtherInTheFolderPlace)
{
    openTools("a0,[Tools: Gimp,Vim],a2");
    CurveRecorder curves(model());
    const int saves = saveCount();
    pickUp(folderIcon(0), belowPanel(21));
    // The move alone does this, before any release: Vim takes the folder's slot and Gimp lands
    // right behind it.
    EXPECT_EQ(layout(), "a0,Vim,Gimp,a2");
    EXPECT_FALSE(model().openFolderID());
    ASSERT_TRUE(model().drag());
    EXPECT_FALSE(model().drag()->fromFolder);
    EXPECT_EQ(model().drag()->id, "a:" + pathOf("Gimp"));
    EXPECT_EQ(window.clearedFirstResponder, 1);
    const auto pullOut = AnimationCurve::spring(0.35, 0.85, 0);
    // Comparing whole vectors also proves that the items and the open folder were each reported
    // just once, on the same spring.
    EXPECT_EQ(curves.curvesOf(ModelProperty::items), std::vector<std::optional<AnimationCurve>> {pullOut});
    EXPECT_EQ(curves.curvesOf(ModelProperty::openFolderID), std::vector<std::optional<AnimationCurve>> {pullOut});
    EXPECT_EQ(curves.curvesOf(ModelProperty::page).back(), AnimationCurve::spring(0.42, 0.86, 0));

    release();
    queue.advance(1);
    EXPECT_EQ(savedLayout(), "a0,Vim,Gimp,a2");
    EXPECT_EQ(saveCount(), saves + 1);
}

TEST_F(FolderDrag, PullingOutTheOnlyMemberRemovesTheFolder)
{
    start("a0,[Tools: Gimp],a2");
    model().openFolder(folderID("Tools"));
    pickUp(folderIcon(0), belowPanel(21));
    EXPECT_EQ(layout(), "a0,Gimp,a2");
}

TEST_F(FolderDrag, WithinTwentyPointsOfThePanelTheAppStaysInTheFolder)
{
    openTools("a0,[Tools: Gimp,Vim],a2");
    pickUp(folderIcon(0), belowPanel(19));
    EXPECT_EQ(layout(), "a0,[Tools: Gimp,Vim],a2");
    EXPECT_TRUE(model().openFolderID());
    ASSERT_TRUE(model().drag());
    EXPECT_TRUE(model().drag()->fromFolder);
}

TEST_F(FolderDrag, APulledOutAppCanStillBeGroupedOnDrop)
{
    openTools("a0,[Tools: Gimp,Vim],a2");
    pickUp(folderIcon(0), belowPanel(21));
    // 18 across and 24 down is 30 points from a0's icon centre (324 + 576 = 900), near enough to
    // group.
    moveTo(offset(icon(0), 18, 24));
    release();
    EXPECT_EQ(layout(), "[New Folder: a0,Gimp],Vim,a2");
}

TEST_F(FolderDrag, AnEmptyCellAfterTheMembersMovesTheAppToTheEnd)
{
    // Three members in a one-page folder of four columns.
    openTools("a0,[Tools: Gimp,Vim,Zsh]");
    CurveRecorder curves(model());
    pickUp(folderIcon(0), folderIcon(3));
    queue.advance(0.11);
    // Together with the next check this places the dwell between 0.11 and 0.13 seconds.
    EXPECT_EQ(layout(), "a0,[Tools: Gimp,Vim,Zsh]");
    queue.advance(0.02);
    EXPECT_EQ(layout(), "a0,[Tools: Vim,Zsh,Gimp]");
    EXPECT_EQ(curves.curvesOf(ModelProperty::items),
              std::vector<std::optional<AnimationCurve>> {AnimationCurve::spring(0.32, 0.82, 0)});

    // The drop glides onto the member's new cell and leaves the folder open.
    release();
    // Gimp is now the third member, so it glides to slot 2, not to slot 3 where it was let go.
    EXPECT_EQ(model().tracker().location(), folderIcon(2));
    queue.advance(1);
    EXPECT_EQ(savedLayout(), "a0,[Tools: Vim,Zsh,Gimp]");
    EXPECT_TRUE(model().openFolderID());
}

TEST_F(FolderDrag, RestingAtThePanelEdgeTurnsFolderPagesThenReordersOnTheLast)
{
    std::string members;
    for (int i = 0; i < 100; ++i)
        members += (i ? ",f" : "f") + std::to_string(i);
    openTools("a0,[Tools: " + members + "]");
    const FolderMetrics fm = openFolderMetrics();
    ASSERT_EQ(fm.pageCount, 2);

    // The cells end 28 points inside the panel, so this spot lies 2 points inside the last column.
    const Point edge {fm.panelRect.maxX() - 30, folderIcon(0).y};
    pickUp(folderIcon(0), edge);
    queue.advance(0.64);
    EXPECT_EQ(model().folderPage(), 0);
    queue.advance(0.02);
    EXPECT_EQ(model().folderPage(), 1);

    // No page after the last: the same spot is a cell of the last page's first row.
    moveTo(offset(edge, -1));
    // 11 columns by 6 rows make 66 cells a page, so this is 66 + 11 - 1 = 76.
    const long long target = fm.perPage + fm.columns - 1;
    EXPECT_EQ(pendingDwell(), "folder:" + std::to_string(target));
    queue.advance(0.13);
    const auto tools = model().folder(folderID("Tools"));
    ASSERT_TRUE(tools);
    EXPECT_EQ(tools->apps[static_cast<std::size_t>(target)], pathOf("f0"));
}
