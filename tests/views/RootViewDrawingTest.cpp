// The root view draws tiles exactly where the model's geometry puts them, follows the
// model's transactions, and shows the launcher's states.
#include "views/ViewFixture.h"

#include "model/LauncherModel.h"
#include "views/PageDots.h"
#include "views/SearchField.h"

#include <QImage>
#include <QTest>

#include <cmath>

namespace {

int brightness(QRgb c)
{
    return (qRed(c) + qGreen(c) + qBlue(c)) / 3;
}

// The brightest pixel in a box, for text and plates drawn over the dark background.
int brightestIn(const QImage& image, QRectF box)
{
    int best = 0;
    const QRect r = box.toAlignedRect().intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            best = std::max(best, brightness(image.pixel(x, y)));
    return best;
}

class RootViewDrawing : public ViewFixture { };

TEST_F(RootViewDrawing, DrawsEveryIconOfThePageInsideItsTileAtTheModelsPlace)
{
    installApps(40);
    makeModel();
    makeView();
    const QImage image = render();
    const GridMetrics metrics = model().metrics();
    const double half = metrics.iconSize() / 2;

    const auto entries = model().visibleEntries(model().displayedItems());
    int checked = 0;
    for (const auto& entry : entries) {
        if (entry.center.x < 0 || entry.center.x >= 1920)
            continue;
        const QRgb color = ViewFixture::colorOf(*entry.item.appPath());
        const QPointF icon(entry.center.x, entry.center.y - metrics.iconCenterOffset());
        // The icon fills its square frame …
        for (const QPointF corner : {QPointF(-half + 2, -half + 2), QPointF(half - 3, half - 3), QPointF(0, 0)})
            EXPECT_TRUE(near(pixel(image, icon + corner), color)) << entry.item.appPath() << " at " << corner.x();
        // … and nothing beyond it, so what is drawn lies within what the hit test answers.
        EXPECT_FALSE(near(pixel(image, icon + QPointF(-half - 3, 0)), color));
        EXPECT_FALSE(near(pixel(image, icon + QPointF(0, half + 3)), color));
        const Rect tile = metrics.tileRect(entry.center);
        EXPECT_LE(tile.minX(), icon.x() - half);
        EXPECT_GE(tile.maxX(), icon.x() + half);
        EXPECT_LE(tile.minY(), icon.y() - half);
        ++checked;
    }
    EXPECT_EQ(checked, 35);
}

TEST_F(RootViewDrawing, FollowsAResizeAndAGridChange)
{
    installApps(12);
    makeModel();
    makeView(1440, 900);
    EXPECT_EQ(model().size().width, 1440);
    EXPECT_EQ(model().size().height, 900);

    model().setGrid(5, 4);
    finishAnimations();
    const QImage image = render();
    const GridMetrics metrics = model().metrics();
    for (long long slot = 0; slot < 12; ++slot) {
        const auto* path = model().items()[static_cast<std::size_t>(slot)].appPath();
        EXPECT_TRUE(near(pixel(image, iconCenter(slot)), ViewFixture::colorOf(*path))) << slot;
    }
    EXPECT_EQ(metrics.columns, 5);
}

TEST_F(RootViewDrawing, SlidesToANewPageWithTheTransactionsSpringAndJumpsWithoutOne)
{
    installApps(50);
    makeModel();
    makeView();
    const std::string first = *model().items()[35].appPath(); // first app of page 1
    const QRgb color = ViewFixture::colorOf(first);

    model().goToPage(1);
    advanceAnimations(0.05);
    EXPECT_FALSE(near(pixel(render(), iconCenter(0)), color)) << "already there after 50 ms";
    finishAnimations();
    EXPECT_TRUE(near(pixel(render(), iconCenter(0)), color));

    // Outside any transaction the page turns at once.
    model().setPage(0);
    sync();
    EXPECT_TRUE(near(pixel(render(), iconCenter(0)), ViewFixture::colorOf(*model().items()[0].appPath())));
}

TEST_F(RootViewDrawing, NamesAreCentredUnderTheirIconsAndLongOnesFillTheirFrame)
{
    installApps(2);
    installed[1].name = std::string(80, 'W');
    makeModel();
    makeView();
    const QImage image = render();
    const GridMetrics metrics = model().metrics();
    const double frameWidth = metrics.cellSize().width - 8;
    for (const long long slot : {0LL, 1LL}) {
        // The white of the text: the dark background and the shadow are far below it.
        const QPointF icon = iconCenter(slot);
        const double top = icon.y() + metrics.iconSize() / 2 + 4;
        const QRectF band(icon.x() - metrics.cellSize().width / 2, top, metrics.cellSize().width,
                          metrics.labelHeight() + 8);
        int left = image.width();
        int right = -1;
        const QRect r = band.toAlignedRect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (brightness(image.pixel(x, y)) > 180) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, left) << "no name under slot " << slot;
        EXPECT_NEAR((left + right + 1) / 2.0, icon.x(), 2.0) << slot;
        if (slot == 0)
            EXPECT_LT(right - left, frameWidth / 2) << "a short name is drawn short";
        else
            EXPECT_GT(right - left, frameWidth * 0.85) << "a long name fills its frame";
        EXPECT_LE(right - left, frameWidth + 1) << slot;
    }
}

TEST_F(RootViewDrawing, NothingButTheBackgroundWhileNotPresented)
{
    installApps(5);
    makeModel();
    makeView();
    model().setPresented(false);
    sync();
    const QImage image = render();
    EXPECT_FALSE(near(pixel(image, iconCenter(0)), ViewFixture::colorOf(appPath(0))));
    EXPECT_LT(brightestIn(image, QRectF(iconCenter(0) - QPointF(40, 40), QSizeF(80, 80))), 120);
}

TEST_F(RootViewDrawing, SearchHighlightsTheFirstResultAndShowsNoResultsWhenNothingMatches)
{
    installApps(20);
    makeModel();
    makeView();
    auto* search = view().searchField();
    QTest::keyClicks(search, "App1");
    sync();
    EXPECT_EQ(model().searchText(), "App1");
    ASSERT_FALSE(model().displayedItems().empty());
    QImage image = render();
    // The highlight plate reaches 8 points beyond the tile's stack.
    const GridMetrics metrics = model().metrics();
    const Point cell = metrics.cellCenter(0);
    const double stackHalfWidth = (metrics.cellSize().width - 8) / 2;
    const QPointF plateEdge(cell.x - stackHalfWidth - 4, cell.y);
    const QPointF outside(cell.x - stackHalfWidth - 14, cell.y);
    EXPECT_GT(brightness(pixel(image, plateEdge)), brightness(pixel(image, outside)) + 10);
    EXPECT_FALSE(view().findChild<QWidget*>("pageDots")->isVisible());

    QTest::keyClicks(search, "zzz");
    sync();
    EXPECT_TRUE(model().displayedItems().empty());
    image = render();
    const Rect content = metrics.contentRect();
    EXPECT_GT(brightestIn(image, QRectF(content.midX() - 80, content.midY() - 12, 160, 24)), 150)
        << "the No Results text";

    QTest::mouseClick(view().findChild<SearchField*>("searchField")->clearButton(), Qt::LeftButton);
    sync();
    EXPECT_EQ(model().searchText(), "");
}

TEST_F(RootViewDrawing, TakesTextInAnyScriptIntoTheSearch)
{
    installApps(3);
    makeModel();
    makeView();
    for (const QChar ch : QStringLiteral("日本語"))
        QTest::sendKeyEvent(QTest::Click, view().searchField(), Qt::Key_unknown, QString(ch), {});
    sync();
    EXPECT_EQ(model().searchText(), "日本語");
}

TEST_F(RootViewDrawing, DimsTheGridBehindAnOpenFolder)
{
    installApps(6);
    makeModel("App00,[Tools: App01,App02],App03");
    makeView();
    const QRgb before = pixel(render(), iconCenter(2));
    model().openFolder(folderID("Tools"));
    finishAnimations();
    const QImage image = render();
    // App03 in slot 2 sits outside the panel, drawn at a fifth of its opacity.
    const FolderMetrics fm(2, model().metrics());
    ASSERT_FALSE(fm.panelRect.contains({iconCenter(2).x(), iconCenter(2).y()}));
    EXPECT_LT(brightness(pixel(image, iconCenter(2))), brightness(before));
    EXPECT_FALSE(view().findChild<QWidget*>("pageDots")->isVisible());
    // The folder's own tiles are drawn at the folder's cells.
    for (long long slot = 0; slot < 2; ++slot) {
        const Point cell = fm.cellCenter(slot);
        const QPointF icon(cell.x, cell.y - model().metrics().iconCenterOffset() * fm.scale);
        EXPECT_TRUE(near(pixel(image, icon), ViewFixture::colorOf(appPath(static_cast<int>(slot + 1)))));
    }
}

} // namespace

TEST_F(RootViewDrawing, TheFirstFrameOfTheFadeInAlreadyShowsThePagesIcons)
{
    installApps(40);
    makeModel();
    makeView();
    model().setPresented(false);
    finishAnimations();
    // As at a cold start: no picture of any tile made yet.
    view().reloadIcons();
    const QImage away = view().grab().toImage().convertToFormat(QImage::Format_RGB32);

    // The launcher comes in with its fade; its first frame is drawn a little later, before
    // the event loop has had a turn to make pictures in the background.
    model().withAnimation(AnimationCurve::easeOut(0.4), [this] { model().setPresented(true); });
    clock += 0.1;
    const QImage first = view().grab().toImage().convertToFormat(QImage::Format_RGB32);

    for (long long slot = 0; slot < 35; ++slot) {
        const QRgb before = pixel(away, iconCenter(slot));
        const QRgb now = pixel(first, iconCenter(slot));
        const QRgb icon = ViewFixture::colorOf(*model().items()[static_cast<std::size_t>(slot)].appPath());
        // Part of the way from the backdrop towards the icon's colour, in every channel.
        const auto toward = [](int from, int to, int at) {
            return std::abs(to - from) < 24 || (std::abs(at - from) >= 4 && std::abs(to - at) < std::abs(to - from));
        };
        EXPECT_TRUE(toward(qRed(before), qRed(icon), qRed(now)) && toward(qGreen(before), qGreen(icon), qGreen(now))
                    && toward(qBlue(before), qBlue(icon), qBlue(now)))
            << "slot " << slot;
    }
}
