// The launcher hides (hot key, --hide, focus loss) while the left button is down on the
// grid: the release then goes to another program, and the launcher never sees it.
#include "shell/window/LauncherWindowController.h"

#include "shell/window/LauncherWindow.h"
#include "support/ModelFixture.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

using layout_text::apps;
using layout_text::pathOf;

class GestureCutByHiding : public ModelFixture {
protected:
    void SetUp() override
    {
        installed = apps("a0,a1,a2,a3,a4");
        makeModel();
        const auto open = [this](const std::string& path, auto&&...) {
            return LauncherWindowController::Opening([this, path] {
                opened.push_back(path);
                return Expected<void>();
            });
        };
        controller = std::make_unique<LauncherWindowController>(model(), preferences, queue, open);
    }

    void TearDown() override
    {
        controller.reset();
    }

    // Shown, faded in, laid out, and the scan that showing starts delivered.
    void showSettled()
    {
        controller->show();
        queue.advance(LauncherWindowController::fadeDuration);
        QCoreApplication::processEvents();
        finishScans();
    }

    void hideSettled()
    {
        controller->hide(std::nullopt);
        queue.advance(LauncherWindowController::fadeDuration);
        QCoreApplication::processEvents();
    }

    void finishScans()
    {
        while (runner.pendingCount() > 0)
            runner.finishNext();
    }

    QWidget* grid() { return controller->rootView().findChild<QWidget*>(QStringLiteral("gridLayer")); }

    // Where the icon of a slot of the shown page is, in the grid layer's coordinates.
    QPoint icon(long long slot)
    {
        const GridMetrics metrics = model().metrics();
        const Point cell = metrics.cellCenter(slot);
        return QPoint(static_cast<int>(cell.x), static_cast<int>(cell.y - metrics.iconCenterOffset()));
    }

    void press(QPoint at) { QTest::mousePress(grid(), Qt::LeftButton, {}, at); }
    void moveTo(QPoint at) { QTest::mouseMove(grid(), at); }
    void release(QPoint at) { QTest::mouseRelease(grid(), Qt::LeftButton, {}, at); }

    std::unique_ptr<LauncherWindowController> controller;
    std::vector<std::string> opened;
};

TEST_F(GestureCutByHiding, TheNextClickAfterShowingAgainOpensItsOwnTile)
{
    showSettled();
    ASSERT_NE(grid(), nullptr);
    press(icon(0));
    ASSERT_TRUE(model().pressedID());
    hideSettled();
    EXPECT_FALSE(model().pressedID());

    showSettled();
    press(icon(3));
    release(icon(3));
    queue.advance(LauncherWindowController::fadeDuration);
    EXPECT_EQ(opened, std::vector<std::string> {pathOf("a3")});
}

TEST_F(GestureCutByHiding, MovesAndTheReleaseOfTheOldPressDuringTheFadeDoNothing)
{
    showSettled();
    press(icon(0));
    controller->hide(std::nullopt);
    // The window is still fading out and the button is still down.
    moveTo(icon(0) + QPoint(40, 0));
    EXPECT_FALSE(model().drag()) << "no drag of the old tile";
    moveTo(icon(0));
    release(icon(0));
    queue.advance(LauncherWindowController::fadeDuration);
    EXPECT_TRUE(opened.empty()) << "no click on the old tile";
}

TEST_F(GestureCutByHiding, ADragCutOffLeavesNoDragAndItsHeldBackScanNeverComesBack)
{
    showSettled();
    press(icon(0));
    moveTo(icon(0) + QPoint(30, 0));
    ASSERT_TRUE(model().drag());
    installed = apps("a0,a1,a2,a3,a4,Early");
    model().refreshApps();
    finishScans();
    ASSERT_TRUE(model().deferredScan());

    hideSettled();
    EXPECT_FALSE(model().drag());
    EXPECT_FALSE(model().deferredScan());
    EXPECT_EQ(layout(), "a0,a1,a2,a3,a4,Early");

    // Showing again scans anew: Early went away, Late came.
    installed = apps("a0,a1,a2,a3,a4,Late");
    showSettled();
    ASSERT_EQ(layout(), "a0,a1,a2,a3,a4,Late");

    // A whole drag and drop later keeps the newer list.
    press(icon(1));
    moveTo(icon(1) + QPoint(30, 0));
    ASSERT_TRUE(model().drag());
    release(icon(1) + QPoint(30, 0));
    queue.advance(1);
    EXPECT_FALSE(model().drag());
    EXPECT_EQ(layout(), "a0,a1,a2,a3,a4,Late");
    EXPECT_EQ(savedLayout(), "a0,a1,a2,a3,a4,Late");
}

} // namespace
