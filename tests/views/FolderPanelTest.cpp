// The open folder: its title field renames, an empty folder says "Drag apps here" and
// offers "Delete Folder", a large folder shows page dots.
#include "views/ViewFixture.h"

#include "model/LauncherModel.h"
#include "views/FolderTitleField.h"
#include "views/PageDots.h"
#include "views/SearchField.h"

#include <QAbstractButton>
#include <QImage>
#include <QTest>
#include <QLineEdit>

namespace {

// Gives the highest brightness, the mean of red, green and blue in whole numbers, among the pixels
// the box touches, or 0 when the box misses the image. The tests compare it with a threshold to
// tell that light text was drawn in a place; it cannot tell which text.
int brightestIn(const QImage& image, QRectF box)
{
    int best = 0;
    // toAlignedRect() rounds outwards, so pixels the box covers only in part count too. The
    // intersection keeps pixel() within the image, and since bottom() and right() are inclusive an
    // empty result runs no loop at all.
    const QRect r = box.toAlignedRect().intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            best = std::max(best, (qRed(c) + qGreen(c) + qBlue(c)) / 3);
        }
    return best;
}

class FolderPanelView : public ViewFixture { };

TEST_F(FolderPanelView, AnEmptyFolderSaysDragAppsHereAndCanBeDeleted)
{
    installApps(4);
    makeModel();
    makeView();
    QTest::mouseClick(view().findChild<QWidget*>("newFolderButton"), Qt::LeftButton);
    sync();
    model().openFolder(folderID("New Folder"));
    finishAnimations();

    auto* title = view().findChild<QLineEdit*>("folderTitle");
    auto* remove = view().findChild<QAbstractButton*>("deleteFolder");
    // Both pointers are used from here to the end of the test, so a missing widget has to stop it
    // here.
    ASSERT_NE(title, nullptr);
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->text(), "New Folder");
    EXPECT_TRUE(remove->isVisible());
    EXPECT_EQ(remove->text(), "Delete Folder");

    // Built with no items, as in the open folder, so the expected places come from the same
    // metrics as the model's and not from fixed coordinates.
    const FolderMetrics fm(0, model().metrics());
    const Rect grid = fm.gridRect();
    // The title sits 39 points below the panel's top edge; the button 34 below the grid's centre.
    EXPECT_NEAR(QRectF(title->geometry()).center().y(), fm.panelRect.y + 39, 1.0);
    EXPECT_NEAR(QRectF(remove->geometry()).center().y(), grid.midY() + 34, 1.0);
    EXPECT_NEAR(QRectF(remove->geometry()).center().x(), grid.midX(), 1.0);
    const QImage image = render();
    image.save(QString::fromStdString(artifactPath("empty-folder-colour-icons.png")));
    // The box is 120 by 18 around the grid's centre. It ends 9 below that centre, well above the
    // button's centre at 34, so the button's own label should not be what is measured.
    EXPECT_GT(brightestIn(image, QRectF(grid.midX() - 60, grid.midY() - 9, 120, 18)), 120)
        << "the Drag apps here text";

    QTest::mouseClick(remove, Qt::LeftButton);
    sync();
    // The model has to drop the folder and close it at once; only the widgets may wait for the
    // animation, which is why their visibility is checked after finishAnimations(). They are
    // hidden and not destroyed, as the pointers found earlier are still used.
    EXPECT_EQ(layout().find("New Folder"), std::string::npos);
    EXPECT_FALSE(model().openFolderID().has_value());
    finishAnimations();
    EXPECT_FALSE(title->isVisible());
    EXPECT_FALSE(remove->isVisible());
}

TEST_F(FolderPanelView, TheTitleRenamesOnEveryKeystroke)
{
    installApps(3);
    // In this notation commas separate the items and brackets hold a folder, its name before the
    // colon.
    makeModel("App00,[Tools: App01,App02]");
    makeView();
    model().openFolder(folderID("Tools"));
    finishAnimations();
    auto* title = view().findChild<QLineEdit*>("folderTitle");
    title->setFocus();
    // Moves the cursor to the end and drops any selection; with the name selected, Backspace would
    // clear all of it instead of the last letter.
    title->end(false);
    QTest::keyClick(title, Qt::Key_Backspace);
    sync();
    // Neither Return nor a loss of focus comes before this check, so the keystroke alone must have
    // renamed the folder: Tools, Tool, then Toolbox.
    EXPECT_EQ(layout(), "App00,[Tool: App01,App02]");
    QTest::keyClicks(title, "box");
    sync();
    EXPECT_EQ(layout(), "App00,[Toolbox: App01,App02]");
    // The button exists for a folder with applications too, but stays hidden.
    EXPECT_FALSE(view().findChild<QAbstractButton*>("deleteFolder")->isVisible());
}

// A name too long for the field shows its beginning, cut at the end, until it is edited;
// then the whole name is there to edit, and leaving the field cuts it again.
TEST_F(FolderPanelView, ALongNameShowsFromItsBeginningUntilEdited)
{
    const std::string longName = "Pictures and notes collected for the photography course";
    struct Case {
        std::string name;
        bool cut;
    };
    const std::vector<Case> cases {{"Tools", false}, {longName, true}};
    for (const Case& c : cases) {
        installApps(3);
        makeModel("App00,[" + c.name + ": App01,App02]");
        makeView();
        model().openFolder(folderID(c.name));
        finishAnimations();
        auto* title = view().findChild<FolderTitleField*>("folderTitle");
        ASSERT_NE(title, nullptr) << c.name;
        // A focused field shows the whole name, so the cut can only be seen without focus.
        ASSERT_FALSE(title->hasFocus()) << c.name;
        const QString full = QString::fromStdString(c.name);
        const QString shown = title->shownText();
        if (!c.cut) {
            EXPECT_EQ(shown, full);
            continue;
        }
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        // Eleven characters at least, so ten of the name before the ellipsis; a field that showed
        // little but the ellipsis would fail.
        EXPECT_GT(shown.size(), 10) << shown.toStdString();
        // The ellipsis is a single character, so chopping one leaves exactly the part of the name
        // that is shown.
        EXPECT_TRUE(full.startsWith(shown.chopped(1))) << shown.toStdString();
        EXPECT_LE(title->fontMetrics().horizontalAdvance(shown), title->contentsRect().width());
        // The beginning is drawn: there is text near the field's left edge.
        const QImage cut = render();
        cut.save(QString::fromStdString(artifactPath("folder-long-name.png")));
        const QRectF field = title->geometry();
        EXPECT_GT(brightestIn(cut, QRectF(field.x(), field.y(), 40, field.height())), 200) << "the name's beginning";

        ASSERT_TRUE(model().openFolderID().has_value());
        title->setFocus();
        sync();
        EXPECT_EQ(title->shownText(), full);
        title->clearFocus();
        sync();
        // Leaving the field without typing must bring back the very same cut.
        EXPECT_EQ(title->shownText(), shown);
        EXPECT_EQ(title->text(), full) << "cutting the shown name leaves the name itself";
    }
}

TEST_F(FolderPanelView, ALargeFolderHasPageDotsUnderItsGrid)
{
    // App00 stays outside the folder, which leaves 100 applications to put in it.
    installApps(101);
    std::string text = "App00,[Big: ";
    for (int i = 1; i <= 100; ++i)
        text += (i > 1 ? "," : "") + std::string(i < 10 ? "App0" : "App") + std::to_string(i);
    makeModel(text + "]");
    makeView(1440, 900);
    model().openFolder(folderID("Big"));
    finishAnimations();
    const FolderMetrics fm(100, model().metrics());
    // The rest relies on 100 applications filling two pages; should the metrics change, the test
    // stops here and not at the dots.
    ASSERT_EQ(fm.pageCount, 2);
    auto* dots = view().findChild<PageDots*>("folderPageDots");
    ASSERT_NE(dots, nullptr);
    EXPECT_TRUE(dots->isVisible());
    EXPECT_EQ(dots->count(), 2);
    EXPECT_NEAR(QRectF(dots->geometry()).center().y(), fm.gridRect().maxY() + 22, 1.0);
    // The point is in the widget's own coordinates and has to count as the second dot. Pages are
    // numbered from 0, so the second is page 1.
    QTest::mouseClick(dots, Qt::LeftButton, {}, QPoint(33, 9));
    sync();
    EXPECT_EQ(model().folderPage(), 1);
}

TEST_F(FolderPanelView, ATapOutsideThePanelClosesIt)
{
    installApps(3);
    makeModel("App00,[Tools: App01,App02]");
    makeView();
    model().openFolder(folderID("Tools"));
    finishAnimations();
    // Press and release at one point make a tap, not a drag. The model closes the folder on
    // release, the title disappears once the animation is over.
    press(QPointF(30, 1000));
    release(QPointF(30, 1000));
    EXPECT_FALSE(model().openFolderID().has_value());
    finishAnimations();
    EXPECT_FALSE(view().findChild<QLineEdit*>("folderTitle")->isVisible());
}

} // namespace
