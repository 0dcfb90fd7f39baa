/*
 * Checks how a desktop wallpaper becomes a reduced picture of the screen, and which backdrop
 * source each platform gets. Most tests save one marked picture to a temporary folder, render it
 * through WallpaperBackdrop for a screen size and a reduction, and probe single pixels whose
 * colour tells which part of the source landed there. Expected positions follow from the 400 × 200
 * source and the canvas, which is the screen divided by the reduction. Later tests cover when a
 * rendered picture is kept, how the reader callback is asked about a screen, and how
 * BackgroundLayer takes the result.
 */
#include "shell/window/WallpaperBackdrop.h"

#include "shell/window/DesktopBackdropChoice.h"
#include "shell/window/X11DesktopBackdrop.h"

#include "support/TempDir.h"
#include "views/BackgroundLayer.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A 400 × 200 picture: a magenta band 20 pixels wide at each side, red then blue
// halves between them, a green square of 100 in the middle.
QImage markedPicture()
{
    QImage picture(400, 200, QImage::Format_RGB32);
    QPainter painter(&picture);
    // The order matters: the halves cover the whole picture first, then the bands and the square
    // are painted over them.
    painter.fillRect(0, 0, 200, 200, Qt::red);
    painter.fillRect(200, 0, 200, 200, Qt::blue);
    painter.fillRect(0, 0, 20, 200, Qt::magenta);
    painter.fillRect(380, 0, 20, 200, Qt::magenta);
    painter.fillRect(150, 50, 100, 100, Qt::green);
    return picture;
}

// The thresholds leave room for JPEG loss and smooth scaling, yet keep the four colours apart. A
// pixel blended evenly from red and blue, about (128, 0, 128), passes none of them.
bool isGreen(QRgb pixel) { return qGreen(pixel) > 160 && qRed(pixel) < 100 && qBlue(pixel) < 100; }
bool isMagenta(QRgb pixel) { return qRed(pixel) > 160 && qBlue(pixel) > 160 && qGreen(pixel) < 100; }
bool isRed(QRgb pixel) { return qRed(pixel) > 160 && qGreen(pixel) < 100 && qBlue(pixel) < 100; }
bool isBlue(QRgb pixel) { return qBlue(pixel) > 160 && qRed(pixel) < 100 && qGreen(pixel) < 100; }

// The extent of the green square on the canvas, in whole pixels each way.
QSize greenExtent(const QImage& image)
{
    // Counts green pixels along the middle row and the middle column only, so it measures a square
    // that lies across the centre. Blended edge pixels may fall either way, hence the tolerance of
    // 1.5 where the result is compared.
    const int middleRow = image.height() / 2;
    const int middleColumn = image.width() / 2;
    int width = 0;
    for (int x = 0; x < image.width(); ++x)
        width += isGreen(image.pixel(x, middleRow)) ? 1 : 0;
    int height = 0;
    for (int y = 0; y < image.height(); ++y)
        height += isGreen(image.pixel(middleColumn, y)) ? 1 : 0;
    return {width, height};
}

std::filesystem::path saved(const TempDir& folder, const QImage& image, const char* name)
{
    // With a null format, Qt picks the encoder from the extension in the name, so the same helper
    // writes PNG and JPEG. Saving under a name used before replaces that file.
    const auto path = folder / name;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(image.save(QString::fromStdString(path.string()), nullptr, 95));
    return path;
}

DesktopWallpaper wallpaper(const std::filesystem::path& path, WallpaperPlacement placement = WallpaperPlacement::fill,
                           std::optional<QRgb> colour = std::nullopt)
{
    return {path, placement, colour};
}

// Both sides divide evenly by 8, giving a canvas of 240 × 135 with no remainder.
const QSize screen1080(1920, 1080);

TEST(WallpaperBackdrop, FillCoversTheScreenKeepingTheMiddleAndTheShape)
{
    TempDir folder;
    for (const char* name : {"marked.png", "marked.jpg"}) {
        SCOPED_TRACE(name);
        WallpaperBackdrop backdrop;
        const auto picture = backdrop.render(wallpaper(saved(folder, markedPicture(), name)), screen1080, 8);
        ASSERT_TRUE(picture);
        const QImage& image = picture->image;
        ASSERT_EQ(image.size(), QSize(240, 135));
        // Scaled by 135/200 to cover the height: 270 wide, 15 cut on each side, which
        // takes the magenta bands with it and leaves the halves meeting in the middle.
        for (int y : {0, 67, 134}) {
            // Canvas column 0 shows source column (0.5 + 15) / 0.675, about 23, just past the band
            // that ends at 20. Column 239 shows about 377, just short of the band that starts at
            // 380. A slightly smaller cut would let magenta in.
            EXPECT_TRUE(isRed(image.pixel(0, y))) << y;
            EXPECT_TRUE(isBlue(image.pixel(239, y))) << y;
            for (int x = 0; x < image.width(); ++x)
                ASSERT_FALSE(isMagenta(image.pixel(x, y))) << x << "," << y;
        }
        // The halves meet at canvas column 120; the probes keep two or three pixels away from the
        // blended seam. Row 20 lies above the green square, which starts at 50 × 0.675 = 33.75.
        EXPECT_TRUE(isRed(image.pixel(117, 20)));
        EXPECT_TRUE(isBlue(image.pixel(122, 20)));
        // The square stays square: 67.5 canvas pixels each way.
        const QSize square = greenExtent(image);
        EXPECT_NEAR(square.width(), 67.5, 1.5);
        EXPECT_NEAR(square.height(), 67.5, 1.5);
    }
}

TEST(WallpaperBackdrop, EachPlacementLaysThePictureAsTheDesktopDoes)
{
    TempDir folder;
    const auto path = saved(folder, markedPicture(), "marked.png");
    const QRgb colour = qRgb(16, 32, 48);
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) < 8 && std::abs(qGreen(a) - qGreen(b)) < 8 && std::abs(qBlue(a) - qBlue(b)) < 8;
    };
    // One backdrop serves every placement of the same file, so a picture kept from one placement
    // must not be handed out for the next.
    WallpaperBackdrop backdrop;

    // Fit: 240 × 120, bars of the colour above and below.
    auto fit = backdrop.render(wallpaper(path, WallpaperPlacement::fit, colour), screen1080, 8);
    ASSERT_TRUE(fit);
    // The scale is the smaller of 240/400 and 135/200, so 0.6. That leaves 15 rows over, 7.5 for
    // each bar, and rows 2 and 132 fall inside them. The magenta bands stay visible, 12 pixels
    // wide.
    EXPECT_TRUE(near(fit->image.pixel(120, 2), colour));
    EXPECT_TRUE(near(fit->image.pixel(120, 132), colour));
    EXPECT_TRUE(isMagenta(fit->image.pixel(1, 67)));
    EXPECT_NEAR(greenExtent(fit->image).width(), 60, 1.5);
    EXPECT_NEAR(greenExtent(fit->image).height(), 60, 1.5);

    // Stretched: the square becomes 60 wide and 67.5 high.
    auto stretched = backdrop.render(wallpaper(path, WallpaperPlacement::stretched), screen1080, 8);
    ASSERT_TRUE(stretched);
    EXPECT_NEAR(greenExtent(stretched->image).width(), 60, 1.5);
    EXPECT_NEAR(greenExtent(stretched->image).height(), 67.5, 1.5);
    EXPECT_TRUE(isMagenta(stretched->image.pixel(0, 0)));

    // Centred at its own size: 50 × 25 reduced pixels from (95, 55), the colour around.
    auto centred = backdrop.render(wallpaper(path, WallpaperPlacement::centred, colour), screen1080, 8);
    ASSERT_TRUE(centred);
    const QImage& middle = centred->image;
    // The picture covers columns 95 to 144 and rows 55 to 79. The first five probes lie outside
    // it: one in the corner, then one just beyond each edge. The last three are inside, where
    // column 100 shows source column 40 or so, 120 the centre and 140 about 360.
    EXPECT_TRUE(near(middle.pixel(0, 0), colour));
    EXPECT_TRUE(near(middle.pixel(120, 52), colour));
    EXPECT_TRUE(near(middle.pixel(120, 82), colour));
    EXPECT_TRUE(near(middle.pixel(92, 64), colour));
    EXPECT_TRUE(near(middle.pixel(148, 64), colour));
    EXPECT_TRUE(isRed(middle.pixel(100, 64)));
    EXPECT_TRUE(isGreen(middle.pixel(120, 64)));
    EXPECT_TRUE(isBlue(middle.pixel(140, 64)));

    // Centred, much larger than the screen: only the middle shows, at its own size.
    auto cut = backdrop.render(wallpaper(path, WallpaperPlacement::centred, colour), QSize(160, 80), 1);
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->image.size(), QSize(160, 80));
    // The 160 × 80 window starts at source (120, 60), so the square's columns 150 to 249 land on
    // 30 to 129, and it fills the full height. Nothing is scaled and PNG loses nothing, so colours
    // and edges are compared exactly.
    EXPECT_EQ(cut->image.pixel(0, 0), QColor(Qt::red).rgb());
    EXPECT_EQ(cut->image.pixel(159, 79), QColor(Qt::blue).rgb());
    EXPECT_EQ(cut->image.pixel(29, 40), QColor(Qt::red).rgb());
    EXPECT_EQ(cut->image.pixel(30, 40), QColor(Qt::green).rgb());
    EXPECT_EQ(cut->image.pixel(129, 0), QColor(Qt::green).rgb());
    EXPECT_EQ(cut->image.pixel(130, 0), QColor(Qt::blue).rgb());

    // Tiled from the top left corner: the tile's magenta edge comes back every 50 pixels.
    auto tiled = backdrop.render(wallpaper(path, WallpaperPlacement::tiled), screen1080, 8);
    ASSERT_TRUE(tiled);
    EXPECT_TRUE(isMagenta(tiled->image.pixel(0, 0)));
    // Column 50 is the first of the second tile across, and row 30 is in the second tile down. The
    // green probe below is the middle of that same tile.
    EXPECT_TRUE(isMagenta(tiled->image.pixel(50, 30)));
    EXPECT_TRUE(isGreen(tiled->image.pixel(25 + 50, 12 + 25)));

    // A colour alone covers the screen.
    auto plain = backdrop.render({std::nullopt, WallpaperPlacement::fill, colour}, screen1080, 8);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->image.size(), QSize(240, 135));
    EXPECT_EQ(plain->image.pixel(200, 100), colour);
}

TEST(WallpaperBackdrop, ReducesAsAsked)
{
    TempDir folder;
    const auto path = saved(folder, markedPicture(), "marked.png");
    struct Case {
        QSize screen;
        int reduction;
        QSize expected;
    };
    const Case cases[] {
        {{1920, 1080}, 8, {240, 135}},
        {{1920, 1080}, 1, {1920, 1080}},
        {{1920, 1080}, 3, {640, 360}},
        {{3840, 2160}, 8, {480, 270}},
        {{1366, 768}, 8, {170, 96}}, // whole blocks only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reduction);
        // A new backdrop for each case, so no picture is carried over from the case before.
        WallpaperBackdrop backdrop;
        const auto picture = backdrop.render(wallpaper(path), c.screen, c.reduction);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->image.size(), c.expected);
        EXPECT_EQ(picture->reduction, c.reduction);
        // Fill keeps the middle of the picture in the middle of the canvas, so the centre is green
        // at every size.
        EXPECT_TRUE(isGreen(picture->image.pixel(c.expected.width() / 2, c.expected.height() / 2)));
    }
}

TEST(WallpaperBackdrop, GivesNothingForAFileItCannotShow)
{
    TempDir folder;
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file before anything reads it.
    std::ofstream(folder / "garbage.png") << "not a picture at all, only words";
    std::ofstream(folder / "empty.jpg");
    QByteArray png;
    {
        QImage picture = markedPicture();
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    // Forty bytes hold the PNG signature and the header chunk, 33 bytes together, but no pixel
    // data: the size can be read while the picture cannot be decoded.
    std::ofstream(folder / "cut.png", std::ios::binary).write(png.constData(), 40);
    // Says 20,000 × 20,000 pixels: 400 million, far beyond any screen.
    std::ofstream(folder / "huge.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20000" height="20000"><rect width="20000" height="20000" fill="green"/></svg>)";
    std::ofstream(folder / "zero.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="0"/>)";

    for (const char* name : {"garbage.png", "empty.jpg", "cut.png", "huge.svg", "zero.svg", "missing.png"}) {
        SCOPED_TRACE(name);
        WallpaperBackdrop backdrop;
        // No colour is passed along, so there is nothing to fall back on when the picture fails.
        EXPECT_FALSE(backdrop.render(wallpaper(folder / name), screen1080, 8));
    }
    // No picture and no colour: nothing to show either.
    WallpaperBackdrop backdrop;
    EXPECT_FALSE(backdrop.render({}, screen1080, 8));
}

TEST(WallpaperBackdrop, ShowsASecondTimeWithoutDecodingAgainUntilTheFileChanges)
{
    TempDir folder;
    const auto path = saved(folder, markedPicture(), "marked.png");
    WallpaperBackdrop backdrop;
    const auto first = backdrop.render(wallpaper(path), screen1080, 8);
    const auto second = backdrop.render(wallpaper(path), screen1080, 8);
    ASSERT_TRUE(first && second);
    // The same pixels in memory: the picture was kept, not made again.
    EXPECT_EQ(second->image.cacheKey(), first->image.cacheKey());

    // Another screen size or reduction is another picture.
    const auto smaller = backdrop.render(wallpaper(path), screen1080, 4);
    ASSERT_TRUE(smaller);
    EXPECT_NE(smaller->image.cacheKey(), first->image.cacheKey());

    // The file's time moved on, nothing else: it may have been rewritten as it was.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    const auto touched = backdrop.render(wallpaper(path), screen1080, 4);
    ASSERT_TRUE(touched);
    // Compared with the picture of the same size and reduction, so the file's time is the only
    // difference.
    EXPECT_NE(touched->image.cacheKey(), smaller->image.cacheKey());

    // The user changed the picture in place.
    QImage changed = markedPicture();
    changed.fill(Qt::yellow);
    saved(folder, changed, "marked.png");
    // Rewriting set the file's time back to the present; ten seconds more puts it past the five
    // added earlier, so the change shows however coarse the file system's clock is.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(10));
    const auto third = backdrop.render(wallpaper(path), screen1080, 4);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->image.pixel(60, 60), qRgb(255, 255, 0));
}

TEST(WallpaperBackdrop, ReadsTheWallpaperOfTheScreenItIsGiven)
{
    TempDir folder;
    const auto path = saved(folder, markedPicture(), "marked.png");
    std::vector<WallpaperScreen> asked;
    WallpaperBackdrop backdrop([&](const WallpaperScreen& screen) -> std::optional<DesktopWallpaper> {
        asked.push_back(screen);
        return wallpaper(path);
    });
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const auto picture = backdrop.read(*screen, 8);
    // One read asks for the wallpaper exactly once. The check is fatal because the lines below
    // index the first entry.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].name, screen->name().toStdString());
    // Qt gives screen geometry in device-independent pixels; the reader is told the physical size.
    const QSize pixels = screen->geometry().size() * screen->devicePixelRatio();
    EXPECT_EQ(asked[0].pixels, pixels);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->image.size(), pixels / 8);

    // The background takes it as it takes a copy of the screen.
    BackgroundLayer background;
    background.setBackdropSource(&backdrop);
    background.prepareBackdrop(screen);
    EXPECT_TRUE(background.hasBackdrop());

    WallpaperBackdrop none([](const WallpaperScreen&) { return std::optional<DesktopWallpaper>(); });
    background.setBackdropSource(&none);
    background.prepareBackdrop(screen);
    // The layer had a backdrop a moment ago, so this also shows that a source with nothing to give
    // clears the earlier one.
    EXPECT_FALSE(background.hasBackdrop());
}

TEST(DesktopBackdropChoice, TheWallpaperOnWaylandTheScreenElsewhere)
{
    // The casts only ask which class was made; the returned owner lives until the end of the
    // statement, long enough for the comparison with null.
    EXPECT_NE(dynamic_cast<WallpaperBackdrop*>(desktopBackdropFor(u"wayland").get()), nullptr);
    EXPECT_NE(dynamic_cast<WallpaperBackdrop*>(desktopBackdropFor(u"wayland-egl").get()), nullptr);
    EXPECT_NE(dynamic_cast<X11DesktopBackdrop*>(desktopBackdropFor(u"xcb").get()), nullptr);
    // XWayland's root window is empty: the Wayland compositor draws the desktop.
    EXPECT_NE(dynamic_cast<WallpaperBackdrop*>(desktopBackdropFor(u"xcb", true).get()), nullptr);
    // A platform that is neither Wayland nor X11 gets the X11 class too, so that one is the
    // default.
    EXPECT_NE(dynamic_cast<X11DesktopBackdrop*>(desktopBackdropFor(u"offscreen").get()), nullptr);
}

} // namespace
