/*
 * Drives the keyboard ring of a model with FocusMove steps and reads the result back as text. One
 * helper turns the focused id into a tile name, the other sends several steps and then lets the
 * queue run until the page rests. The first tests walk the grid, search results and folders and
 * open what is ringed. The later ones move, group and pull out the ringed item, then compare the
 * layout, the saved copy and the ring. Within a test, steps build on the ring left by those before
 * them.
 */
#include "EditingFixture.h"

#include "model/ModelCurves.h"

#include <string>
#include <vector>

namespace {

// Forty applications a00…a39 on a 7 × 5 grid: page 0 holds a00–a34, page 1 a35–a39.
std::string fortyApps()
{
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += (i ? ",a" : "a") + std::string(i < 10 ? "0" : "") + std::to_string(i);
    return text;
}

class KeyboardRing : public EditingFixture {
protected:
    // The ringed tile as the layout text names it: "a07", "[Tools]", or "<none>".
    std::string ring()
    {
        const auto& key = model().focusedID();
        if (!key)
            return "<none>";
        if (key->starts_with("a:")) {
            // An app's id is "a:" and its path. For "/x/a07.desktop" the last slash is at 2, and
            // the text after it without the 8 characters of ".desktop" is "a07". A path without a
            // slash works too, because npos + 1 wraps to 0.
            const std::string path = key->substr(2);
            const auto slash = path.rfind('/');
            return path.substr(slash + 1, path.size() - slash - 1 - std::string(".desktop").size());
        }
        for (const auto& item : model().items()) {
            if (item.hasId(*key))
                return "[" + item.folderValue()->name + "]";
        }
        // An id that no top-level item carries gets its own text, so that a ring left on a
        // vanished folder does not pass for no ring.
        return "<gone>";
    }

    void moves(const std::vector<FocusMove>& steps)
    {
        for (const FocusMove step : steps)
            model().moveFocus(step);
        queue.advance(1); // pages come to rest
    }
};

} // namespace

TEST_F(KeyboardRing, MovesOverTheGridAndTurnsPagesWithIt)
{
    using M = FocusMove;
    struct Case {
        long long startPage;
        std::vector<FocusMove> steps;
        std::string ring;
        long long page;
    };
    // Left and right keep the row when they turn the page, while previous follows the list: from
    // a35, left gives a06 but previous gives a34. Down adds a row of 7, so a02 leads to a09. From
    // a34 in the fifth row, right finds the next page filled only in its first row and settles on
    // the last app, a39.
    const std::vector<Case> cases {
        {0, {M::down}, "a00", 0},                          // the first key rings the page's first tile
        {0, {M::next}, "a00", 0},
        {1, {M::up}, "a35", 1},                            // ... of the page in view
        {0, {M::pageLast}, "a34", 0},                      // End without a ring: the page's last
        {0, {M::down, M::right, M::right, M::down}, "a09", 0},
        {0, {M::down, M::left}, "a00", 0},                 // nothing before the first tile
        {0, {M::down, M::right, M::right, M::right, M::right, M::right, M::right, M::right}, "a35", 1},
        {1, {M::down, M::left}, "a06", 0},                 // back along the same row
        {0, {M::down, M::pageLast, M::right}, "a39", 1},   // that row is empty on page 2
        {0, {M::down, M::pageDown}, "a35", 1},
        {0, {M::down, M::pageDown, M::pageUp}, "a00", 0},
        {1, {M::down, M::previous}, "a34", 0},
    };
    for (const Case& c : cases) {
        start(fortyApps());
        model().goToPage(c.startPage);
        // The page turn settles first, so that the first key acts on a page at rest.
        queue.advance(1);
        moves(c.steps);
        EXPECT_EQ(ring(), c.ring) << "case ending in " << c.ring;
        EXPECT_EQ(model().page(), c.page) << "case ending in " << c.ring;
    }
}

TEST_F(KeyboardRing, RingChangesAnimateAndAPageTurnSettlesWithThePageSpring)
{
    start(fortyApps());
    CurveRecorder curves(model());
    // Without a ring pageLast marks a34 on page 0, and right then crosses to page 1, so two ring
    // changes go with a single page change.
    model().moveFocus(FocusMove::pageLast);
    model().moveFocus(FocusMove::right);
    EXPECT_EQ(curves.curvesOf(ModelProperty::focusedID),
              (std::vector<std::optional<AnimationCurve>> {model_curves::focusRing, model_curves::focusRing}));
    EXPECT_EQ(curves.curvesOf(ModelProperty::page), std::vector<std::optional<AnimationCurve>> {model_curves::pageSettle});
}

TEST_F(KeyboardRing, SearchResultsHaveTheirOwnRingAndTypingTakesItAway)
{
    start("Alpha,Beta,Alpine,Gamma");
    model().moveFocus(FocusMove::next);
    model().setSearchText("al");
    EXPECT_EQ(ring(), "<none>");
    model().moveFocus(FocusMove::down);
    EXPECT_EQ(ring(), "Alpha");
    // Only Alpha and Alpine match "al", so right leads from one straight to the other although
    // Beta lies between them in the layout.
    model().moveFocus(FocusMove::right);
    EXPECT_EQ(ring(), "Alpine");
    EXPECT_TRUE(model().activateFocused());
    EXPECT_EQ(window.opened, std::vector<std::string> {pathOf("Alpine")});
    EXPECT_EQ(layout(), "Alpha,Beta,Alpine,Gamma") << "search results are never moved";
    model().moveFocusedItem(FocusMove::left);
    EXPECT_EQ(layout(), "Alpha,Beta,Alpine,Gamma");
}

TEST_F(KeyboardRing, AFolderOpenedByItTakesTheRingInsideAndGivesItBackOnClosing)
{
    start("Alpha,[Tools: Gimp,Vim,Zsh],Zed");
    moves({FocusMove::down, FocusMove::right});
    ASSERT_EQ(ring(), "[Tools]");
    EXPECT_TRUE(model().activateFocused());
    EXPECT_EQ(model().openFolderID(), folderID("Tools"));
    EXPECT_EQ(ring(), "Gimp");
    // Two steps lead from Gimp over Vim to Zsh; the third finds no further member and leaves the
    // ring where it is.
    moves({FocusMove::right, FocusMove::right, FocusMove::right});
    EXPECT_EQ(ring(), "Zsh");
    model().closeFolder();
    EXPECT_EQ(ring(), "[Tools]");

    // Opened by the pointer, the folder leaves the ring alone: the press took it away.
    press(icon(1));
    release(icon(1));
    EXPECT_EQ(model().openFolderID(), folderID("Tools"));
    EXPECT_EQ(ring(), "<none>");
    model().closeFolder();
    EXPECT_EQ(ring(), "<none>");
}

TEST_F(KeyboardRing, OpeningTheRingedAppHidesAsATapDoes)
{
    start("Alpha,[Tools: Gimp,Vim],Zed");
    EXPECT_FALSE(model().activateFocused()) << "no ring, nothing to open";
    moves({FocusMove::down, FocusMove::right, FocusMove::right});
    EXPECT_TRUE(model().activateFocused());
    model().openFolder(folderID("Tools"));
    // A ring existed when the folder opened, so it is on the first member by now, and one step
    // reaches Vim.
    model().moveFocus(FocusMove::next);
    EXPECT_TRUE(model().activateFocused());
    EXPECT_EQ(window.opened, (std::vector<std::string> {pathOf("Zed"), pathOf("Vim")}));
}

TEST_F(KeyboardRing, EveryShowingStartsWithoutARing)
{
    start("Alpha,Beta");
    model().moveFocus(FocusMove::down);
    model().willShow();
    EXPECT_EQ(ring(), "<none>");
}

// --- editing by keyboard ---------------------------------------------------------------------

TEST_F(KeyboardRing, MovingTheRingedItemIsOneSavedLayoutChangeThatTheRingFollows)
{
    using M = FocusMove;
    struct Case {
        std::vector<FocusMove> ringSteps;
        FocusMove direction;
        std::string layout; // after the move; unchanged where the item cannot go
        long long page;
    };
    // a00…a39 as "…": only the touched part of the layout is compared.
    const std::vector<Case> cases {
        {{M::down}, M::right, "a01,a00,a02", 0},
        {{M::down}, M::left, "a00,a01,a02", 0},                      // already first
        {{M::down, M::right}, M::left, "a01,a00,a02", 0},
        {{M::down}, M::down, "a01,a02,a03,a04,a05,a06,a07,a00,a08", 0}, // one row down
        {{M::pageLast}, M::right, "a33,a35,a34,a36", 1},             // over the page's edge
    };
    for (const Case& c : cases) {
        start(fortyApps());
        moves(c.ringSteps);
        const std::string ringed = ring();
        // Counted after the ring steps, so that only the item's own move can add a save.
        const int savesBefore = saveCount();
        model().moveFocusedItem(c.direction);
        queue.advance(1);
        // Cuts out the stretch that starts at the first expected name and is as long as the
        // expected text: "a33,a35,a34,a36" is looked up at a33 and compared over 15 characters.
        // The name must occur in the layout, or substr throws.
        EXPECT_EQ(layout().substr(layout().find(c.layout.substr(0, 3)), c.layout.size()), c.layout)
            << "moving " << ringed;
        EXPECT_EQ(ring(), ringed) << "the ring stays on the moved item";
        EXPECT_EQ(model().page(), c.page) << "moving " << ringed;
        // A move that cannot happen, such as a00 to the left, leaves the layout as it started and
        // must not save at all.
        const bool moved = layout() != fortyApps();
        EXPECT_EQ(saveCount() - savesBefore, moved ? 1 : 0) << "moving " << ringed;
        if (moved) {
            EXPECT_EQ(savedLayout(), layout());
        }
    }
}

TEST_F(KeyboardRing, InsideAFolderItemsMoveWithinItAndComeOutAfterIt)
{
    start("Alpha,[Tools: Gimp,Vim,Zsh],Zed");
    moves({FocusMove::down, FocusMove::right});
    model().activateFocused();
    model().moveFocusedItem(FocusMove::right);
    EXPECT_EQ(layout(), "Alpha,[Tools: Vim,Gimp,Zsh],Zed");
    EXPECT_EQ(savedLayout(), layout());

    // Gimp lands directly behind the folder it came from, the folder closes, and the ring stays on
    // Gimp.
    model().pullOutFocused();
    queue.advance(1);
    EXPECT_EQ(layout(), "Alpha,[Tools: Vim,Zsh],Gimp,Zed");
    EXPECT_EQ(savedLayout(), layout());
    EXPECT_FALSE(model().openFolderID());
    EXPECT_EQ(ring(), "Gimp");

    model().pullOutFocused();
    EXPECT_EQ(layout(), "Alpha,[Tools: Vim,Zsh],Gimp,Zed") << "outside a folder nothing comes out";
}

TEST_F(KeyboardRing, GroupingTheRingedAppWithTheNextMakesOrFillsAFolderAsADropWould)
{
    start("Alpha,Beta,[Tools: Gimp],Zed");
    moves({FocusMove::down});
    // The next item plays the drop target, so Beta comes first in the new folder and the ringed
    // Alpha second.
    model().groupFocusedWithNext();
    EXPECT_EQ(layout(), "[New Folder: Beta,Alpha],[Tools: Gimp],Zed");
    EXPECT_EQ(savedLayout(), layout());
    EXPECT_EQ(ring(), "[New Folder]");
    queue.advance(1); // the new folder opens once the merge has settled, as after a drop
    EXPECT_TRUE(model().openFolderID());
    EXPECT_EQ(ring(), "Beta");

    model().closeFolder();
    model().moveFocus(FocusMove::right);
    ASSERT_EQ(ring(), "[Tools]");
    model().groupFocusedWithNext();
    EXPECT_EQ(layout(), "[New Folder: Beta,Alpha],[Tools: Gimp],Zed") << "a folder never goes into another";

    model().moveFocus(FocusMove::previous);
    model().moveFocus(FocusMove::previous);
    model().moveFocus(FocusMove::next);
    model().moveFocus(FocusMove::next);
    model().moveFocus(FocusMove::next);
    ASSERT_EQ(ring(), "Zed");
    model().groupFocusedWithNext();
    EXPECT_EQ(layout(), "[New Folder: Beta,Alpha],[Tools: Gimp],Zed") << "the last item has no next";
}

TEST_F(KeyboardRing, AnAppGroupedIntoAFolderTakesTheRingToThatFolder)
{
    start("Alpha,[Tools: Gimp],Zed");
    moves({FocusMove::down});
    // An existing folder keeps its members in front and takes the app at its end, after Gimp.
    model().groupFocusedWithNext();
    EXPECT_EQ(layout(), "[Tools: Gimp,Alpha],Zed");
    EXPECT_EQ(ring(), "[Tools]");
}
