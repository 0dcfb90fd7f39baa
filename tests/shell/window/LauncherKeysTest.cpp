/*
 * Drives the whole launcher through key events sent to its window and checks what they do to the
 * ring, the page, the open folder, the search text, the layout and the applications opened. A test
 * calls start() with a layout text, then showSettled(), and only then types, since the keys go to
 * the handle of the shown window. Results are read back from the model, the views and the recorded
 * openings. Two clocks are in play: the fixture's queue, which type() moves on after its keys, and
 * the clock of the view animations, which stands still between calls once settleViews() or
 * holdViews() has replaced it.
 */
#include "ControllerFixture.h"

#include "shell/window/LauncherWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>

#include <string>
#include <vector>

namespace {

using layout_text::pathOf;

namespace RootViewLanguages {
AppLanguage at(std::size_t index)
{
    // The index counts from 0, so at(5) is the sixth language on offer.
    return LauncherRootView::offeredLanguages().at(index);
}
} // namespace RootViewLanguages

// The modifiers have a default so that a plain key can be written as {Qt::Key_Down} in the lists
// below.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// The keyboard as a user without a mouse drives the launcher.
class LauncherKeysTest : public ControllerTest {
protected:
    // The keys of one call follow each other with no queue time between them; only the end of the
    // call advances the queue. Split a sequence into two calls when the second part relies on the
    // first having come to rest.
    void type(const std::vector<Key>& keys)
    {
        for (const Key& k : keys)
            press(k.key, k.modifiers);
        queue.advance(1); // pages and folders come to rest
    }

    // The ringed tile as the layout text names it ("Beta", "[Tools]"), or "<none>".
    std::string ring()
    {
        const auto& key = model().focusedID();
        if (!key)
            return "<none>";
        // An application's id is "a:" and its path. Applications inside folders are found here
        // too, which is how a ring in an open folder reads "Gimp" and not "[Tools]".
        for (const auto& app : installed) {
            if (*key == "a:" + app.path)
                return app.name;
        }
        for (const auto& item : model().items()) {
            if (item.hasId(*key))
                return "[" + item.folderValue()->name + "]";
        }
        return "<gone>";
    }

    // Lets every view animation end, as it has by the time a user reaches for a control.
    void settleViews()
    {
        AnimationDriver& driver = controller->rootView().animations();
        // The time has to jump before the tick, as the tick is what lets the animations see it.
        // The clock reads the member at each call, so a later jump needs no new clock.
        m_viewTime += 10;
        driver.setClock([this] { return m_viewTime; });
        driver.tick();
    }

    // Stops the views' clock: what starts from now on stays at its first frame, as it is
    // for the keys typed faster than a frame.
    void holdViews()
    {
        controller->rootView().animations().setClock([this] { return m_viewTime; });
    }

    // After holdViews() this draws a frame with no time gone by, so an animation that has just
    // started stays at its beginning.
    void tickViews() { controller->rootView().animations().tick(); }

    std::string openFolderName()
    {
        const auto open = model().folder(model().openFolderID());
        return open ? open->name : "<none>";
    }

private:
    double m_viewTime = 0;
};

// Twelve apps and a folder on a 7 × 5 grid at 1920 × 1080, spread over two pages by
// 30 fillers: page 0 holds Alpha…, page 1 the last five.
std::string twoPages()
{
    // Four tiles and 36 fillers make 40. The first 35 fill page 0, which therefore ends with
    // Filler130, and Filler131 to Filler135 are on page 1. The cases below count on these names.
    std::string text = "Alpha,Beta,[Tools: Gimp,Vim,Zsh],Delta";
    for (int i = 0; i < 36; ++i)
        text += ",Filler" + std::to_string(100 + i);
    return text;
}

TEST_F(LauncherKeysTest, KeySequencesMoveTheRingPageAndOpenWhatItRings)
{
    struct Case {
        std::string name;
        std::vector<Key> keys;
        std::string ring;
        long long page;
        std::string folder;                // the open folder's name
        std::vector<std::string> opened;   // paths, once the fade is over
    };
    const auto cols = [](int n, Qt::Key key) { return std::vector<Key>(static_cast<std::size_t>(n), Key {key}); };
    // With the Down put in front, the ring starts on Alpha in the first column. Six Rights take it
    // to the seventh and last column, and the seventh Right turns the page, to Filler131.
    std::vector<Key> toPageTwo = cols(7, Qt::Key_Right);
    toPageTwo.insert(toPageTwo.begin(), Key {Qt::Key_Down});

    // Each case starts without a ring. In "rows and columns" the ring goes from Alpha (slot 0)
    // down a row of seven to slot 7, right to slot 8 and up to slot 1, which is Beta.
    const std::vector<Case> cases {
        {"Down rings the first tile", {{Qt::Key_Down}}, "Alpha", 0, "<none>", {}},
        {"Tab too", {{Qt::Key_Tab}}, "Alpha", 0, "<none>", {}},
        {"Shift+Tab too", {{Qt::Key_Backtab, Qt::ShiftModifier}}, "Alpha", 0, "<none>", {}},
        {"Up too", {{Qt::Key_Up}}, "Alpha", 0, "<none>", {}},
        {"Right without a ring pages", {{Qt::Key_Right}}, "<none>", 1, "<none>", {}},
        {"Tab then Tab", {{Qt::Key_Tab}, {Qt::Key_Tab}}, "Beta", 0, "<none>", {}},
        {"rows and columns", {{Qt::Key_Down}, {Qt::Key_Down}, {Qt::Key_Right}, {Qt::Key_Up}}, "Beta", 0, "<none>", {}},
        {"Right off the row turns the page", toPageTwo, "Filler131", 1, "<none>", {}},
        {"End then Home", {{Qt::Key_Down}, {Qt::Key_End}, {Qt::Key_Home}}, "Alpha", 0, "<none>", {}},
        {"End", {{Qt::Key_End}}, "Filler130", 0, "<none>", {}},
        {"Page Down with the ring", {{Qt::Key_Down}, {Qt::Key_PageDown}}, "Filler131", 1, "<none>", {}},
        {"Page Down without it", {{Qt::Key_PageDown}}, "<none>", 1, "<none>", {}},
        {"Page Down and back", {{Qt::Key_PageDown}, {Qt::Key_PageUp}}, "<none>", 0, "<none>", {}},
        {"Return opens the app", {{Qt::Key_Down}, {Qt::Key_Right}, {Qt::Key_Return}}, "Beta", 0, "<none>",
         {pathOf("Beta")}},
        {"keypad Enter", {{Qt::Key_Down}, {Qt::Key_Enter, Qt::KeypadModifier}}, "Alpha", 0, "<none>",
         {pathOf("Alpha")}},
        {"Space", {{Qt::Key_Down}, {Qt::Key_Space}}, "Alpha", 0, "<none>", {pathOf("Alpha")}},
        {"Return opens the folder", {{Qt::Key_Down}, {Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Return}}, "Gimp",
         0, "Tools", {}},
        {"and an app in it",
         {{Qt::Key_Down}, {Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Space}, {Qt::Key_Right}, {Qt::Key_Return}},
         "Vim", 0, "Tools", {pathOf("Vim")}},
        {"Escape closes the folder onto its tile",
         {{Qt::Key_Down}, {Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Return}, {Qt::Key_Escape}}, "[Tools]", 0,
         "<none>", {}},
        {"then takes the ring away",
         {{Qt::Key_Down}, {Qt::Key_Right}, {Qt::Key_Right}, {Qt::Key_Return}, {Qt::Key_Escape}, {Qt::Key_Escape}},
         "<none>", 0, "<none>", {}},
        {"Control's arrows stay the menus'", {{Qt::Key_Down}, {Qt::Key_Right, Qt::ControlModifier}}, "Alpha", 0,
         "<none>", {}},
    };
    for (const Case& c : cases) {
        start(twoPages());
        showSettled();
        type(c.keys);
        // Ring, page and folder are read before the fade has run its length, the opened paths
        // after it. An application started from a folder is thus expected with that folder still
        // open.
        EXPECT_EQ(ring(), c.ring) << c.name;
        EXPECT_EQ(model().page(), c.page) << c.name;
        EXPECT_EQ(openFolderName(), c.folder) << c.name;
        queue.advance(LauncherWindowController::fadeDuration);
        EXPECT_EQ(opened, c.opened) << c.name;
        // Opening an application hides the launcher; moving the ring or opening a folder must not.
        EXPECT_EQ(controller->isShown(), c.opened.empty()) << c.name;
        // The controller works on the model that the next start() replaces, so it has to go first.
        // The paths are cleared because the opener only appends to them.
        controller.reset();
        opened.clear();
    }
}

TEST_F(LauncherKeysTest, TypingStillSearchesAndDownRingsTheFirstResult)
{
    start(twoPages());
    showSettled();
    type({{Qt::Key_Down}, {Qt::Key_Right}});
    for (const char c : std::string("filler12"))
        QTest::keyClick(controller->window().windowHandle(), c);
    EXPECT_EQ(model().searchText(), "filler12");
    EXPECT_EQ(ring(), "<none>") << "typing takes the ring away";
    type({{Qt::Key_Left}});
    // The eight letters leave the caret at 8, and Left takes it to 7.
    EXPECT_EQ(controller->rootView().searchField()->cursorPosition(), 7) << "without a ring the arrows edit";
    type({{Qt::Key_Down}, {Qt::Key_Right}});
    // Down gives the ring back to the results: it lands on Filler120, and Right moves it to
    // Filler121.
    EXPECT_EQ(ring(), "Filler121");
    type({{Qt::Key_Escape}});
    EXPECT_EQ(model().searchText(), "");
    EXPECT_EQ(ring(), "<none>");
    EXPECT_TRUE(controller->isShown());
    // The first Escape only emptied the search; it takes a second one, with no search and no ring
    // left, to hide the launcher.
    type({{Qt::Key_Escape}});
    EXPECT_FALSE(controller->isShown());
}

TEST_F(LauncherKeysTest, ControlShiftKeysRearrangeWithTheRing)
{
    start("Alpha,Beta,[Tools: Gimp,Vim],Delta,Echo");
    showSettled();
    // The ring stays on Alpha as it moves past Beta, so the next key acts on Alpha again.
    type({{Qt::Key_Down}, {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier}});
    EXPECT_EQ(layout(), "Beta,Alpha,[Tools: Gimp,Vim],Delta,Echo");
    EXPECT_EQ(savedLayout(), layout());

    // G puts the ringed tile into its right-hand neighbour. That is a folder here, so Alpha joins
    // at its end and the ring passes to the folder.
    type({{Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier}});
    EXPECT_EQ(layout(), "Beta,[Tools: Gimp,Vim,Alpha],Delta,Echo");
    EXPECT_EQ(savedLayout(), layout());
    EXPECT_EQ(ring(), "[Tools]");

    // Return rings Gimp, Right rings Vim, and O takes Vim out to the place just after its folder,
    // closing the folder.
    type({{Qt::Key_Return}, {Qt::Key_Right}, {Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier}});
    EXPECT_EQ(layout(), "Beta,[Tools: Gimp,Alpha],Vim,Delta,Echo");
    EXPECT_EQ(savedLayout(), layout());
    EXPECT_EQ(ring(), "Vim");
    EXPECT_EQ(openFolderName(), "<none>");
}

TEST_F(LauncherKeysTest, F2RenamesTheOpenFolderAndControlShiftNMakesANewOne)
{
    start("Alpha,[Tools: Gimp,Vim]");
    showSettled();
    type({{Qt::Key_F2}});
    EXPECT_NE(controller->window().focusWidget()->objectName(), QStringLiteral("folderTitle")) << "no folder open";
    type({{Qt::Key_Down}, {Qt::Key_Right}, {Qt::Key_Return}});
    settleViews();
    type({{Qt::Key_F2}});
    ASSERT_EQ(controller->window().focusWidget()->objectName(), QStringLiteral("folderTitle"));
    for (const char c : std::string("Work"))
        QTest::keyClick(controller->window().windowHandle(), c);
    type({{Qt::Key_Return}});
    // The typed letters replace the old name instead of being added to it.
    EXPECT_EQ(layout(), "Alpha,[Work: Gimp,Vim]");
    type({{Qt::Key_Right}});
    EXPECT_EQ(ring(), "Vim") << "once the name is committed the arrows move the ring again";
    EXPECT_EQ(controller->window().focusWidget(), controller->rootView().searchField())
        << "and typing searches again";
    // Escape closes the folder first; the new, empty folder then goes to the end of the layout.
    type({{Qt::Key_Escape}, {Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier}});
    EXPECT_EQ(layout(), "Alpha,[Work: Gimp,Vim],[New Folder:]");
    EXPECT_EQ(savedLayout(), layout());
}

TEST_F(LauncherKeysTest, F2TypedAsTheFolderOpensKeepsItsNameBeingEdited)
{
    start("Alpha,[Tools: Gimp,Vim]");
    showSettled();
    holdViews();
    // All four keys go in one call, so F2 arrives while the folder is still at the start of its
    // opening.
    type({{Qt::Key_Down}, {Qt::Key_Right}, {Qt::Key_Return}, {Qt::Key_F2}});
    // A frame of the panel's first moment, its name not faded in yet.
    tickViews();
    ASSERT_EQ(controller->window().focusWidget()->objectName(), QStringLiteral("folderTitle"));
    for (const char c : std::string("Web"))
        QTest::keyClick(controller->window().windowHandle(), c);
    type({{Qt::Key_Return}});
    EXPECT_EQ(layout(), "Alpha,[Web: Gimp,Vim]");
    // Return was taken by the name field; it did not open the ringed Gimp.
    EXPECT_TRUE(opened.empty());
}

TEST_F(LauncherKeysTest, TheMenuKeyOpensTheSettingsMenu)
{
    start();
    showSettled();
    QSignalSpy menu(&controller->rootView(), &LauncherRootView::menuRequested);
    type({{Qt::Key_Menu}});
    type({{Qt::Key_F10, Qt::ShiftModifier}});
    type({{Qt::Key_F10}});
    // The Menu key and Shift+F10 each ask for the menu, and F10 alone does not.
    EXPECT_EQ(menu.count(), 2);
}

TEST_F(LauncherKeysTest, TheFirstLaunchLanguageStepTakesTheArrowsAndReturnUntilItEnds)
{
    // This must be set before start(), which otherwise marks the step as already shown.
    languageStepDue = true;
    start(twoPages());
    showSettled();
    ASSERT_TRUE(controller->rootView().isLanguageStepShown());
    type({{Qt::Key_Right}, {Qt::Key_Down}});
    EXPECT_EQ(model().language(), RootViewLanguages::at(5));
    EXPECT_EQ(ring(), "<none>");
    // Without a ring, Right would have turned to page 1, so page 0 shows that the step took the
    // key.
    EXPECT_EQ(model().page(), 0);
    type({{Qt::Key_Return}});
    EXPECT_FALSE(controller->rootView().isLanguageStepShown());
    EXPECT_TRUE(controller->isShown());
    type({{Qt::Key_Down}});
    EXPECT_EQ(ring(), "Alpha") << "after the step the keys are the launcher's";
}

TEST_F(LauncherKeysTest, AFolderNameBeingEditedKeepsItsKeys)
{
    start("Alpha,[Tools: Gimp,Vim]");
    showSettled();
    type({{Qt::Key_Down}, {Qt::Key_Right}, {Qt::Key_Return}});
    ASSERT_EQ(ring(), "Gimp");
    settleViews();
    // The user clicks into the folder's name, shown over the open panel.
    auto* nameField = controller->window().findChild<QLineEdit*>(QStringLiteral("folderTitle"));
    ASSERT_NE(nameField, nullptr);
    nameField->show();
    nameField->setFocus();
    ASSERT_EQ(controller->window().focusWidget(), nameField);
    // Had the grid received these keys, Right would have ringed Vim and Space would have opened it
    // and hidden the launcher.
    type({{Qt::Key_Right}, {Qt::Key_Space}});
    EXPECT_EQ(ring(), "Gimp") << "the arrows moved the caret";
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(controller->isShown()) << "Space typed into the name";
}

} // namespace

namespace {

TEST_F(LauncherKeysTest, ControlZUndoesTheLastLayoutStepAndControlShiftZRedoesIt)
{
    const Qt::KeyboardModifiers editing = Qt::ControlModifier | Qt::ShiftModifier;
    start("Alpha,Beta,Gamma");
    showSettled();
    type({{Qt::Key_Down}, {Qt::Key_Right, editing}, {Qt::Key_G, editing}});
    // Grouping with a plain application makes a new folder, with the neighbour first and the
    // ringed tile after it.
    ASSERT_EQ(layout(), "Beta,[New Folder: Gamma,Alpha]");
    type({{Qt::Key_Z, Qt::ControlModifier}});
    EXPECT_EQ(layout(), "Beta,Alpha,Gamma");
    EXPECT_EQ(savedLayout(), layout());
    // Only the move is left to undo, so the second press finds nothing and must leave the layout
    // alone. The single redo below then brings back the move, not the folder.
    type({{Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier}});
    EXPECT_EQ(layout(), "Alpha,Beta,Gamma");
    type({{Qt::Key_Z, editing}});
    EXPECT_EQ(layout(), "Beta,Alpha,Gamma");
    EXPECT_EQ(savedLayout(), layout());
}

TEST_F(LauncherKeysTest, TheSearchFieldKeepsControlZForItsOwnTextWhileItHasSome)
{
    start("Alpha,Beta,Gamma");
    showSettled();
    type({{Qt::Key_Down}, {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier}});
    ASSERT_EQ(layout(), "Beta,Alpha,Gamma");
    for (const char c : std::string("ga"))
        QTest::keyClick(controller->window().windowHandle(), c);
    ASSERT_EQ(model().searchText(), "ga");
    // The field may take back "ga" in one step or in two. The loop stops as soon as the text is
    // empty, because one more Control+Z would already undo the move.
    for (int i = 0; i < 2 && !model().searchText().empty(); ++i)
        type({{Qt::Key_Z, Qt::ControlModifier}});
    EXPECT_EQ(model().searchText(), "");
    EXPECT_EQ(layout(), "Beta,Alpha,Gamma") << "the typing was undone first";
    type({{Qt::Key_Z, Qt::ControlModifier}});
    EXPECT_EQ(layout(), "Alpha,Beta,Gamma");
    EXPECT_EQ(model().searchText(), "");
}

TEST_F(LauncherKeysTest, AFolderNameBeingEditedTakesBackItsTextBeforeTheLayout)
{
    start("Alpha,Beta,[Tools: Gimp,Vim]");
    showSettled();
    type({{Qt::Key_Down}, {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier}});
    ASSERT_EQ(layout(), "Beta,Alpha,[Tools: Gimp,Vim]");
    type({{Qt::Key_Right}, {Qt::Key_Return}});
    settleViews();
    type({{Qt::Key_F2}});
    ASSERT_EQ(controller->window().focusWidget()->objectName(), QStringLiteral("folderTitle"));
    for (const char c : std::string("Web"))
        QTest::keyClick(controller->window().windowHandle(), c);
    // The new name reaches the layout while it is being typed, before any Return.
    ASSERT_EQ(layout(), "Beta,Alpha,[Web: Gimp,Vim]");
    type({{Qt::Key_Z, Qt::ControlModifier}});
    EXPECT_EQ(layout(), "Beta,Alpha,[Tools: Gimp,Vim]") << "the field took its typing back";
    EXPECT_EQ(openFolderName(), "Tools");
    // The field has no typing left to take back, so this press goes to the layout even though the
    // name is still being edited.
    type({{Qt::Key_Z, Qt::ControlModifier}});
    EXPECT_EQ(layout(), "Alpha,Beta,[Tools: Gimp,Vim]") << "then the move, not a name that changed nothing";
    EXPECT_EQ(savedLayout(), layout());
}

} // namespace
