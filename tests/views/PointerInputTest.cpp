// Pointer input on the root view reaches the model: taps open, presses darken, drags
// reorder on the virtual clock while the floating icon follows the pointer.
#include "views/ViewFixture.h"

#include "model/LauncherModel.h"
#include "views/GlassCircleButton.h"
#include "views/PageDots.h"
#include "views/SearchField.h"

#include <QEnterEvent>
#include <QImage>
#include <QTest>

#include <cmath>

namespace {

class PointerInput : public ViewFixture { };

TEST_F(PointerInput, ATapOnATileOpensItsApplication)
{
    installApps(8);
    makeModel();
    makeView();
    press(iconCenter(3));
    EXPECT_EQ(model().pressedID(), "a:" + appPath(3));
    release(iconCenter(3) + QPointF(4, 2)); // within the six-point slop
    ASSERT_EQ(window.opened.size(), 1U);
    EXPECT_EQ(window.opened[0], appPath(3));
    EXPECT_FALSE(model().pressedID().has_value());
}

TEST_F(PointerInput, APressedTileIsDrawnDarker)
{
    installApps(8);
    makeModel();
    makeView();
    const QRgb color = ViewFixture::colorOf(appPath(2));
    press(iconCenter(2));
    const QRgb pressed = pixel(render(), iconCenter(2));
    const int shade = 77; // 0.3 of full scale
    EXPECT_TRUE(near(pressed, qRgb(std::max(qRed(color) - shade, 0), std::max(qGreen(color) - shade, 0),
                                   std::max(qBlue(color) - shade, 0))));
    release(iconCenter(2) + QPointF(30, 0)); // moved too far for a tap, too little on a tile to matter
    EXPECT_TRUE(near(pixel(render(), iconCenter(2)), color));
}

TEST_F(PointerInput, ATapOnEmptySpaceHidesTheLauncher)
{
    installApps(3);
    makeModel();
    makeView();
    const QPointF empty = iconCenter(20);
    press(empty);
    release(empty);
    ASSERT_EQ(window.opened.size(), 1U);
    EXPECT_EQ(window.opened[0], "<none>");
}

TEST_F(PointerInput, ADragReordersThePageWhileTheFloatingIconFollowsThePointer)
{
    installApps(10);
    makeModel();
    makeView();
    const QPointF start = iconCenter(0);
    // In the fourth cell but away from its icon, so the drop moves rather than merges.
    const QPointF target = iconCenter(3) + QPointF(85, 0);
    press(start);
    for (int step = 1; step <= 10; ++step)
        moveTo(start + (target - start) * (step / 10.0));
    ASSERT_TRUE(model().drag().has_value());
    EXPECT_EQ(model().drag()->id, "a:" + appPath(0));

    // The floating icon is under the pointer, lifted; the tile's own slot is empty.
    QImage image = render();
    EXPECT_TRUE(near(pixel(image, target), ViewFixture::colorOf(appPath(0))));
    EXPECT_FALSE(near(pixel(image, start), ViewFixture::colorOf(appPath(0))));

    // Resting on the fourth tile for the move dwell reorders the page.
    queue.advance(0.4);
    sync();
    EXPECT_EQ(layout().substr(0, 23), "App01,App02,App03,App00");
    release(target);
    queue.advance(0.2); // the drop settles and the drag ends
    sync();
    EXPECT_FALSE(model().drag().has_value());
    finishAnimations();
    image = render();
    for (long long slot = 0; slot < 4; ++slot) {
        const auto* path = model().items()[static_cast<std::size_t>(slot)].appPath();
        ASSERT_NE(path, nullptr);
        EXPECT_TRUE(near(pixel(image, iconCenter(slot)), ViewFixture::colorOf(*path))) << slot;
    }
}

TEST_F(PointerInput, TheDotsAndTheButtonsReachTheModel)
{
    installApps(40);
    makeModel();
    makeView();
    auto* dots = view().findChild<PageDots*>("pageDots");
    ASSERT_NE(dots, nullptr);
    ASSERT_TRUE(dots->isVisible());
    EXPECT_EQ(dots->size(), QSize(42, 18));
    // A click in the margin around the second dot still selects it.
    QTest::mouseClick(dots, Qt::LeftButton, {}, QPoint(24 + 1, 1));
    sync();
    EXPECT_EQ(model().page(), 1);

    QTest::mouseClick(view().findChild<QWidget*>("newFolderButton"), Qt::LeftButton);
    sync();
    EXPECT_TRUE(layout().ends_with("[New Folder:]")) << layout();

    int menus = 0;
    QObject::connect(&view(), &LauncherRootView::menuRequested, [&](const QPoint&) { ++menus; });
    QTest::mouseClick(view().findChild<QWidget*>("menuButton"), Qt::LeftButton);
    EXPECT_EQ(menus, 1);
}

TEST_F(PointerInput, HoveringARoundButtonBrightensItsFill)
{
    installApps(2);
    makeModel();
    makeView();
    auto* button = view().findChild<GlassCircleButton*>("menuButton");
    ASSERT_NE(button, nullptr);
    // A point inside the circle, clear of the symbol.
    const QPoint inside = button->mapTo(&view(), QPoint(22, 8));
    const int before = qGreen(render().pixel(inside));
    QEnterEvent enter(QPointF(22, 22), QPointF(22, 22), button->mapToGlobal(QPointF(22, 22)));
    QCoreApplication::sendEvent(button, &enter);
    EXPECT_TRUE(button->isHovering());
    const int hovered = qGreen(render().pixel(inside));
    EXPECT_GT(hovered, before + 10) << "0.28 white instead of 0.18";
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
    EXPECT_NEAR(qGreen(render().pixel(inside)), before, 1);
}

} // namespace
