// The keyboard's ring: drawn around the ringed tile and nowhere else, readable on every
// background, following the model as the ring moves, comes and goes. Pictures of it on
// each background are kept under artifacts/ring/ for a person to look at.
#include "views/ViewFixture.h"

#include "model/LauncherModel.h"
#include "views/BackgroundLayer.h"
#include "views/IconTile.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// What stands behind the launcher's own gradient.
enum class Desktop { unread, light, warm };

std::string nameOf(Desktop desktop)
{
    switch (desktop) {
    case Desktop::unread: return "tint";
    case Desktop::light: return "light-desktop";
    case Desktop::warm: return "warm-desktop";
    }
    return {};
}

QImage pictureOf(Desktop desktop)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    if (desktop == Desktop::light) {
        // A pale wallpaper almost covered by white windows: the lightest a desktop gets.
        image.fill(QColor(225, 228, 235));
        QPainter painter(&image);
        painter.fillRect(QRect(100, 80, 1200, 900), QColor(252, 252, 252));
        painter.fillRect(QRect(900, 300, 950, 700), QColor(245, 245, 248));
    } else {
        image.fill(QColor(233, 120, 60));
    }
    return image;
}

int brightness(QRgb c)
{
    return (qRed(c) + qGreen(c) + qBlue(c)) / 3;
}

bool differs(QRgb a, QRgb b)
{
    return !near(a, b, 6);
}

// The strongest change of brightness between two pictures along a short line across the
// edge of `plate`, from `inside` points within it to `outside` points beyond, at the middle
// of each side; the weakest of the four sides.
int weakestSideContrast(const QImage& with, const QImage& without, const QRectF& plate, double inside = 8,
                        double outside = 3)
{
    const QPointF c = plate.center();
    struct Side {
        QPointF edge;
        QPointF outward;
    };
    const Side sides[] = {{{plate.left(), c.y()}, {-1, 0}},
                          {{plate.right(), c.y()}, {1, 0}},
                          {{c.x(), plate.top()}, {0, -1}},
                          {{c.x(), plate.bottom()}, {0, 1}}};
    int weakest = 255;
    for (const Side& side : sides) {
        int strongest = 0;
        for (double d = -inside; d <= outside; d += 0.5) {
            const QPointF at = side.edge + side.outward * d;
            strongest = std::max(strongest, std::abs(brightness(pixel(with, at)) - brightness(pixel(without, at))));
        }
        weakest = std::min(weakest, strongest);
    }
    return weakest;
}

// The pixels that differ between the pictures and lie outside `allowed`, below the row
// of the search field, whose caret blinks on a clock of its own.
int changesOutside(const QImage& with, const QImage& without, const QRectF& allowed)
{
    constexpr int belowSearchRow = 100;
    const QRect keep = allowed.toAlignedRect();
    int count = 0;
    for (int y = belowSearchRow; y < with.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(with.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(without.constScanLine(y));
        for (int x = 0; x < with.width(); ++x)
            if (a[x] != b[x] && differs(a[x], b[x]) && !keep.contains(x, y))
                ++count;
    }
    return count;
}

// Changed pixels inside `box`.
int changesWithin(const QImage& with, const QImage& without, const QRectF& box)
{
    const QRect r = box.toAlignedRect().intersected(with.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (differs(with.pixel(x, y), without.pixel(x, y)))
                ++count;
    return count;
}

// The whole frame, and the ringed tile three times enlarged, pixel for pixel.
void keep(const QImage& image, const std::string& name, const QRectF& plate)
{
    const std::filesystem::path path = artifactPath("ring/" + name + ".png");
    std::filesystem::create_directories(path.parent_path());
    image.save(QString::fromStdString(path.string()));
    const QImage close = image.copy(plate.adjusted(-30, -30, 30, 30).toAlignedRect());
    close.scaled(close.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(QString::fromStdString(artifactPath("ring/" + name + "-close.png")));
}

// Where a ring may be drawn: along the highlight plate's edge, a few points either side.
constexpr double reach = 3;

class FocusRing : public ViewFixture {
protected:
    // The highlight plate of the tile in `slot` of the shown page.
    QRectF gridPlate(long long slot)
    {
        const Point cell = model().metrics().cellCenter(slot);
        return IconTile::layoutFor(model().metrics(), {cell.x, cell.y}).highlight;
    }
    // The highlight plate of the open folder's tile in `slot`, holding `count` apps.
    QRectF folderPlate(long long count, long long slot)
    {
        const FolderMetrics fm(count, model().metrics());
        const Point cell = fm.cellCenter(slot);
        return IconTile::layoutFor(fm.grid, {cell.x, cell.y}, fm.scale).highlight;
    }
    std::string gridKey(long long slot) { return model().items()[static_cast<std::size_t>(slot)].id(); }
};

TEST_F(FocusRing, IsDrawnAroundTheRingedTileOnlyAndReadsOnEveryBackground)
{
    installApps(20);
    makeModel("App00,App01,App02,App03,App04,App05,App06,App07,App08,[Tools: App09,App10,App11],App12,App13");
    makeView();

    enum class Where { grid, folder };
    int cases = 0;
    for (const BackgroundTheme theme : allBackgroundThemes) {
        for (const Desktop desktop : {Desktop::unread, Desktop::light, Desktop::warm}) {
            for (const Where where : {Where::grid, Where::folder}) {
                const std::string name = std::string(rawValue(theme)) + "-" + nameOf(desktop)
                                         + (where == Where::folder ? "-folder" : "");
                SCOPED_TRACE(name);
                model().setBackground(theme);
                if (desktop == Desktop::unread)
                    view().background()->setBackdrop({}, true);
                else
                    view().background()->setBackdrop(pictureOf(desktop), false);
                if (where == Where::folder)
                    model().openFolder(folderID("Tools"));
                else
                    model().closeFolder();
                model().setFocusedID(std::nullopt);
                finishAnimations();
                const QImage without = render();

                // Slot 8 is the middle of the second row: neighbours on every side.
                const std::string key = where == Where::grid ? gridKey(8) : "a:" + appPath(10);
                const QRectF plate = where == Where::grid ? gridPlate(8) : folderPlate(3, 1);
                model().setFocusedID(key);
                sync(); // without a curve the ring is there at once
                const QImage with = render();
                keep(with, name, plate);

                EXPECT_GE(weakestSideContrast(with, without, plate), 60) << "the ring does not stand out";
                EXPECT_EQ(changesOutside(with, without, plate.adjusted(-reach, -reach, reach, reach)), 0)
                    << "drawn beyond the ring's band";
                EXPECT_EQ(changesWithin(with, without, plate.adjusted(12, 12, -12, -12)), 0)
                    << "drawn over the tile itself";
                ++cases;
            }
        }
    }
    EXPECT_EQ(cases, 18);
}

TEST_F(FocusRing, StandsOutOverTheOtherLooksOfATile)
{
    installApps(12);
    makeModel();
    makeView();
    enum class Look { searchHighlight, pressed, mergeTarget };
    const struct {
        Look look;
        const char* name;
    } looks[] = {{Look::searchHighlight, "with-search-highlight"},
                 {Look::pressed, "with-pressed"},
                 {Look::mergeTarget, "with-merge-target"}};
    for (const auto& row : looks) {
        SCOPED_TRACE(row.name);
        model().setSearchText(row.look == Look::searchHighlight ? "App0" : "");
        model().setPressedID(row.look == Look::pressed ? std::optional(gridKey(0)) : std::nullopt);
        model().setMergeTargetID(row.look == Look::mergeTarget ? std::optional(gridKey(0)) : std::nullopt);
        model().setFocusedID(std::nullopt);
        finishAnimations();
        const QImage without = render();
        model().setFocusedID(model().displayedItems().front().id());
        sync();
        const QImage with = render();
        keep(with, row.name, gridPlate(0));
        EXPECT_GE(weakestSideContrast(with, without, gridPlate(0)), 60);
        EXPECT_EQ(changesOutside(with, without, gridPlate(0).adjusted(-reach, -reach, reach, reach)), 0);
    }
}

TEST_F(FocusRing, FollowsTheRingedTileAndGoesWhenCleared)
{
    installApps(12);
    makeModel();
    makeView();
    const QImage none = render();
    const auto ringAt = [&](const QImage& image, long long slot) {
        return weakestSideContrast(image, none, gridPlate(slot)) >= 60;
    };

    model().setFocusedID(gridKey(3));
    sync();
    QImage image = render();
    EXPECT_TRUE(ringAt(image, 3));
    EXPECT_FALSE(ringAt(image, 4));

    model().setFocusedID(gridKey(4));
    sync();
    image = render();
    EXPECT_FALSE(ringAt(image, 3));
    EXPECT_TRUE(ringAt(image, 4));
    EXPECT_EQ(changesOutside(image, none, gridPlate(4).adjusted(-reach, -reach, reach, reach)), 0);

    model().setFocusedID(std::nullopt);
    sync();
    EXPECT_EQ(changesOutside(render(), none, QRectF()), 0) << "a ring is left behind";
}

TEST_F(FocusRing, AMoveFadesOneRingOutAsTheNextComesInAlongTheSpring)
{
    installApps(12);
    makeModel();
    makeView();
    const QImage none = render();
    model().setFocusedID(gridKey(3));
    sync();
    const int full = weakestSideContrast(render(), none, gridPlate(3));
    ASSERT_GE(full, 60);

    model().moveFocus(FocusMove::right); // as the Right key does, with the ring's spring
    ASSERT_EQ(model().focusedID(), gridKey(4));
    // A wider line across the edge: the ring grows into place from further in.
    const auto contrast = [&](const QImage& image, long long slot) {
        return weakestSideContrast(image, none, gridPlate(slot), 14, 4);
    };
    advanceAnimations(0.03);
    QImage image = render();
    const int comingEarly = contrast(image, 4);
    const int goingEarly = contrast(image, 3);
    EXPECT_GT(comingEarly, 0);
    EXPECT_LT(comingEarly, full / 2);
    EXPECT_GT(goingEarly, full / 2);
    EXPECT_LT(goingEarly, full);

    advanceAnimations(0.05);
    image = render();
    keep(image, "moving-midway", gridPlate(3).united(gridPlate(4)));
    EXPECT_GT(contrast(image, 4), comingEarly);
    EXPECT_LT(contrast(image, 3), goingEarly);

    finishAnimations();
    image = render();
    EXPECT_GE(contrast(image, 4), full - 2);
    EXPECT_EQ(contrast(image, 3), 0);
}

} // namespace
