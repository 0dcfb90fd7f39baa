/*
 * Checks paging through a whole model: how many pages the items need, which entries are handed out
 * for drawing, and how trackpad gestures, wheel events and direct calls move the page. A test
 * fills the installed apps, builds the model and lays it out, in that order, because without a
 * size there are no visible entries. Time comes from the fixture's queue, which the tests advance
 * by hand, so the pause between wheel turns is exact.
 */
#include "support/ModelFixture.h"

#include <set>

using layout_text::apps;

namespace {

class Pages : public ModelFixture {
protected:
    // n apps named a0, a1, … in a fresh model laid out at 1440 × 900, 7 × 5.
    void makeApps(int n)
    {
        std::string names;
        for (int i = 0; i < n; ++i)
            names += (i ? ",a" : "a") + std::to_string(i);
        installed = apps(names);
        makeModel();
        layOut();
    }

    static ScrollEvent precise(int phase, double dx = 0, double dy = 0)
    {
        return {true, phase, ScrollEvent::none, dx, dy};
    }
    static ScrollEvent wheel(double dy) { return {false, ScrollEvent::none, ScrollEvent::none, 0, dy}; }

    // A whole trackpad gesture; returns the offset shown after the last change.
    double swipe(double dx, double dy)
    {
        model().handleScroll(precise(ScrollEvent::began));
        model().handleScroll(precise(ScrollEvent::changed, dx / 2, dy / 2));
        model().handleScroll(precise(ScrollEvent::changed, dx / 2, dy / 2));
        // Read before the gesture ends, because ending it settles the page and puts the offset
        // back to 0.
        const double shown = model().scrollOffset();
        model().handleScroll(precise(ScrollEvent::ended));
        return shown;
    }
};

} // namespace

TEST_F(Pages, PageCountRoundsUpAndNeverFallsBelowOne)
{
    // A page holds 7 × 5 = 35 items, so 35 still fit one page, 36 need two and 71 need three; no
    // items still give one page. The count is the argument, not the number of items in the model,
    // which is why an empty model will do.
    for (const auto& [count, pages] : std::vector<std::pair<int, long long>> {{0, 1}, {35, 1}, {36, 2}, {70, 2}, {71, 3}}) {
        makeApps(0);
        EXPECT_EQ(model().pageCount(static_cast<std::size_t>(count)), pages) << count;
    }
}

TEST_F(Pages, VisibleEntriesCoverTheCurrentPageAndItsNeighbours)
{
    makeApps(80); // three pages
    auto pagesOf = [&] {
        std::set<long long> pages;
        // Dividing the index by 35 gives the page: 0 to 34 are page 0, 35 to 69 page 1, 70 to 79
        // page 2. The first and last page have a single neighbour, so two pages come back there
        // instead of three.
        for (const auto& entry : model().visibleEntries(model().displayedItems()))
            pages.insert(entry.index / 35);
        return std::vector<long long>(pages.begin(), pages.end());
    };
    EXPECT_EQ(pagesOf(), (std::vector<long long> {0, 1}));
    model().setPage(2);
    EXPECT_EQ(pagesOf(), (std::vector<long long> {1, 2}));

    model().setPage(1);
    model().setScrollOffset(-25);
    const auto entries = model().visibleEntries(model().displayedItems());
    const auto& first = entries.front();  // slot 0 of page 0
    // With page 1 current, the 35 entries of page 0 come first, so position 35 is the first slot
    // of page 1. The current page sits at its cell centres plus the scroll offset, and the page
    // before it one view width, 1440, further left.
    const auto& onPage = entries[35];     // slot 0 of page 1
    EXPECT_EQ(first.index, 0);
    EXPECT_DOUBLE_EQ(onPage.center.x - first.center.x, 1440);
    EXPECT_DOUBLE_EQ(onPage.center.x, model().metrics().cellCenter(0).x - 25);
    EXPECT_DOUBLE_EQ(onPage.center.y, model().metrics().cellCenter(0).y);
}

TEST_F(Pages, NothingIsLaidOutBeforeTheViewReportsItsSize)
{
    installed = apps("a,b");
    makeModel();
    EXPECT_TRUE(model().visibleEntries(model().items()).empty());
}

TEST_F(Pages, NamesComeFromTheScanOrTheFileName)
{
    installed = {{"/opt/x/Some Tool.desktop", "Some Tool Deluxe", std::nullopt}};
    makeModel();
    EXPECT_EQ(model().name(LaunchItem::app("/opt/x/Some Tool.desktop")), "Some Tool Deluxe");
    // The scan does not know this path, so the name is the file name without its directory and
    // extension.
    EXPECT_EQ(model().name(LaunchItem::app("/gone/Other Tool.desktop")), "Other Tool");
    EXPECT_FALSE(model().folder(Uuid::random()));
}

TEST_F(Pages, GoToPageClampsAndSettles)
{
    makeApps(80);
    // Page 0 is already current, so the next call changes no page, yet it must still bring this
    // offset back to 0.
    model().setScrollOffset(12);
    model().goToPage(-3);
    EXPECT_EQ(model().page(), 0);
    EXPECT_EQ(model().scrollOffset(), 0);
    model().goToPage(99);
    EXPECT_EQ(model().page(), 2);
}

TEST_F(Pages, TrackpadThresholds)
{
    struct Case {
        double dx, dy;
        long long startPage, endPage;
        double shownOffset;
    };
    // Horizontally the turn lies between 89 and 91 points, vertically between 59 and 61. The swipe
    // arrives in two halves, so -91 comes as -45.5 twice and turns the page by its sum. A vertical
    // swipe shows no offset. In the -70, 70 row the height alone would turn the page, but the
    // horizontal rule decides and 70 is too short for it.
    const Case cases[] = {
        {-91, 0, 1, 2, -91},
        {-89, 0, 1, 1, -89},
        {91, 0, 1, 0, 91},
        {0, -61, 1, 2, 0},  // fingers up: next page
        {0, 61, 1, 0, 0},
        {0, -59, 1, 1, 0},
        {-70, 70, 1, 1, -70}, // as wide as tall: judged by the horizontal rule only
        {100, 0, 0, 0, 25},   // before the first page: quarter strength
        {-100, 0, 2, 2, -25}, // beyond the last page
    };
    makeApps(80);
    for (const auto& c : cases) {
        model().goToPage(c.startPage);
        EXPECT_DOUBLE_EQ(swipe(c.dx, c.dy), c.shownOffset) << c.dx << "," << c.dy;
        EXPECT_EQ(model().page(), c.endPage) << c.dx << "," << c.dy;
        EXPECT_EQ(model().scrollOffset(), 0);
    }
}

TEST_F(Pages, MomentumAndStationaryEventsAreIgnored)
{
    makeApps(80);
    model().handleScroll(precise(ScrollEvent::began));
    // Either of the two -300 events would be long enough to turn the page if it were added to the
    // open gesture, so page 0 at the end shows that neither was.
    model().handleScroll({true, ScrollEvent::none, 4, -300, 0});
    model().handleScroll(precise(ScrollEvent::stationary, -300, 0));
    model().handleScroll(precise(ScrollEvent::ended));
    EXPECT_EQ(model().page(), 0);
}

TEST_F(Pages, OnePageSwipesRubberBandAndSpringBack)
{
    makeApps(10);
    // With a single page both directions lead past an edge, so -200 shows as -50. The swipe is
    // long enough to turn, but the page is held at 0.
    EXPECT_DOUBLE_EQ(swipe(-200, 0), -50);
    EXPECT_EQ(model().page(), 0);
}

TEST_F(Pages, WheelTurnsAtMostOnePagePerThreeTenthsOfASecond)
{
    makeApps(120); // four pages
    model().handleScroll(wheel(-1));
    queue.advance(0.2);
    model().handleScroll(wheel(-1));
    EXPECT_EQ(model().page(), 1);
    queue.advance(0.1); // exactly 0.3 s after the turn: still ignored
    model().handleScroll(wheel(-1));
    EXPECT_EQ(model().page(), 1);
    // Now 0.41 s after the turn. The two ignored events did not extend the pause, which still
    // counts from the first one.
    queue.advance(0.11);
    model().handleScroll(wheel(-1));
    EXPECT_EQ(model().page(), 2);
    queue.advance(0.4);
    model().handleScroll(wheel(0.5)); // too small
    EXPECT_EQ(model().page(), 2);
    // Sent at the same instant as the 0.5 before it: an event that is too small starts no pause. A
    // positive delta goes back a page.
    model().handleScroll(wheel(2));
    EXPECT_EQ(model().page(), 1);
}

TEST_F(Pages, TheWheelMeasuresItsPauseOnTheMonotonicClock)
{
    const struct {
        const char* what;
        double wallClockStep;
    } cases[] = {
        {"wall clock set back an hour", -3600},
        {"wall clock set forward an hour", 3600},
        {"wall clock set back a year", -365 * 86'400.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        makeApps(120); // four pages
        model().handleScroll(wheel(-1));
        EXPECT_EQ(model().page(), 1);
        queue.advance(0.1);
        // Moves the wall clock alone. Measured on that clock, a step forward would let the next
        // event turn too early, and a step back would keep the one at 0.35 s blocked.
        queue.setWallClockBy(c.wallClockStep);
        model().handleScroll(wheel(-1)); // 0.1 s after the turn: ignored
        EXPECT_EQ(model().page(), 1);
        queue.advance(0.25);
        model().handleScroll(wheel(-1)); // 0.35 s after the turn
        EXPECT_EQ(model().page(), 2);
    }
}

TEST_F(Pages, ScrollingDoesNothingDuringADragOrInAOnePageFolder)
{
    installed = apps("a,b,c,d");
    makeModel("a,[Tools: b,c],d");
    layOut();
    model().openFolder(folderID("Tools"));
    model().handleScroll(precise(ScrollEvent::began));
    model().handleScroll(precise(ScrollEvent::changed, -200, 0));
    // A folder with one page does not even rubber-band, unlike a main grid with one page, which
    // shows a quarter of the swipe.
    EXPECT_EQ(model().folderScrollOffset(), 0);

    model().closeFolder();
    model().setDrag(DragInfo {"a:/apps/a.desktop", LaunchItem::app("/apps/a.desktop"), std::nullopt, {}, false});
    model().handleScroll(wheel(-3));
    model().handleScroll(precise(ScrollEvent::changed, -200, 0));
    EXPECT_EQ(model().scrollOffset(), 0);
}

TEST_F(Pages, ScrollingPagesThroughABigFolder)
{
    std::string names = "x";
    std::string members;
    for (int i = 0; i < 100; ++i) {
        names += ",m" + std::to_string(i);
        members += (i ? ",m" : "m") + std::to_string(i);
    }
    installed = apps(names);
    makeModel("x,[Big: " + members + "]");
    layOut(); // 100 apps: 11 × 6 at scale 0.65, two pages
    model().openFolder(folderID("Big"));
    // 11 × 6 holds 66 of the 100 members, so the folder has a second page to turn to. While it is
    // open the wheel acts on the folder and leaves the main grid's page alone.
    model().handleScroll(wheel(-1));
    EXPECT_EQ(model().folderPage(), 1);
    EXPECT_EQ(model().page(), 0);
}
