// The background's colours per theme, over the tint or over a grabbed desktop.
#include "views/ViewFixture.h"

#include "graphics/ImageEffects.h"
#include "views/BackgroundLayer.h"
#include "views/DesktopBackdropSource.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace {

QRgb mix(QColor over, double opacity, QColor under)
{
    const auto channel = [&](double a, double b) { return static_cast<int>(std::lround(a * opacity + b * (1 - opacity))); };
    return qRgb(channel(over.red(), under.red()), channel(over.green(), under.green()), channel(over.blue(), under.blue()));
}

// The diagonal gradient's colour at point (x, y) of a width × height layer.
QColor gradientAt(const BackgroundLayer::Colors& colors, double x, double y, double width, double height)
{
    const double t = (x * width + y * height) / (width * width + height * height);
    if (t <= 0.45)
        return QColor::fromRgb(mix(colors.middle, t / 0.45, colors.start));
    return QColor::fromRgb(mix(colors.end, (t - 0.45) / 0.55, colors.middle));
}

void expectNear(QRgb actual, QRgb expected, const char* label)
{
    EXPECT_LE(std::abs(qRed(actual) - qRed(expected)), 3) << label;
    EXPECT_LE(std::abs(qGreen(actual) - qGreen(expected)), 3) << label;
    EXPECT_LE(std::abs(qBlue(actual) - qBlue(expected)), 3) << label;
}

class Background : public ::testing::Test {
protected:
    Background() { ensureApplication(); }
};

TEST_F(Background, EachThemeLaysItsGradientOverTheTint)
{
    for (const BackgroundTheme theme : allBackgroundThemes) {
        BackgroundLayer layer;
        layer.resize(1920, 1080);
        layer.setTheme(theme);
        layer.prepareBackdrop(nullptr); // nothing to grab here: the tint stands in
        EXPECT_FALSE(layer.hasBackdrop());
        const QImage image = layer.grab().toImage();
        const auto colors = BackgroundLayer::colors(theme);
        const QColor tint = BackgroundLayer::tint();
        // The corners lie beyond the glow's 900-point radius.
        expectNear(image.pixel(0, 1079), mix(gradientAt(colors, 0, 1080, 1920, 1080), 0.58, tint), "bottom-left");
        expectNear(image.pixel(1919, 1079), mix(colors.end, 0.58, tint), "bottom-right, the end colour");
        expectNear(image.pixel(0, 0), mix(colors.start, 0.58, tint), "top-left, the start colour");
        // The glow brightens the middle of the top edge by up to 0.12 white.
        const QColor atTop = QColor::fromRgb(mix(gradientAt(colors, 960, 0, 1920, 1080), 0.58, tint));
        expectNear(image.pixel(960, 0), mix(Qt::white, 0.12, atTop), "top middle, under the glow");
    }
    const auto blue = BackgroundLayer::colors(BackgroundTheme::blue);
    EXPECT_NEAR(blue.middle.redF(), 0.11, 0.002);
    EXPECT_NEAR(blue.middle.greenF(), 0.225, 0.002);
    EXPECT_NEAR(blue.middle.blueF(), 0.455, 0.002);
}

TEST_F(Background, IsOpaqueInATranslucentWindowWhenNoDesktopCouldBeRead)
{
    // The window a Wayland compositor blends must still hide the desktop behind it once
    // faded in: a sharp desktop half seen through the grid reads badly.
    QWidget window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(640, 360);
    auto* layer = new BackgroundLayer(&window);
    layer->resize(window.size());
    layer->prepareBackdrop(nullptr);
    const QImage image = window.grab().toImage();
    for (const QPoint point : {QPoint(0, 0), QPoint(320, 180), QPoint(639, 359)})
        EXPECT_EQ(qAlpha(image.pixel(point)), 255) << point.x() << "," << point.y();
}

TEST_F(Background, LaysTheGradientOverAGrabbedDesktop)
{
    struct Case {
        const char* name;
        QSize size;
        QImage::Format format;
        bool blurred;
        QColor color;
    };
    // However the desktop arrives: grabbed whole, or small and blurred already, in any format.
    const Case cases[] = {
        {"a whole screen to reduce and blur", {1920, 1080}, QImage::Format_RGB32, false, QColor(200, 40, 40)},
        {"blurred already, 32 bits", {240, 135}, QImage::Format_ARGB32_Premultiplied, true, QColor(30, 160, 90)},
        {"blurred already, 24 bits", {240, 135}, QImage::Format_RGB888, true, QColor(230, 210, 20)},
    };
    for (const Case& c : cases) {
        BackgroundLayer layer;
        layer.resize(1920, 1080);
        QImage desktop(c.size, c.format);
        desktop.fill(c.color);
        layer.setBackdrop(desktop, c.blurred);
        EXPECT_TRUE(layer.hasBackdrop()) << c.name;
        const QImage image = layer.grab().toImage();
        const auto colors = BackgroundLayer::colors(BackgroundTheme::blue);
        expectNear(image.pixel(1919, 1079), mix(colors.end, 0.58, c.color), c.name);
    }
}

// A frame draws the composed picture straight into the window's memory, twice as large:
// the same pixels as a painter enlarging it would give, wherever the layer sits in the
// window and whatever part of it is drawn.
TEST_F(Background, DrawsTheSamePictureIntoMemoryAsThroughAPainter)
{
    BackgroundLayer layer;
    layer.resize(640, 360);
    QImage desktop(640, 360, QImage::Format_RGB32);
    desktop.fill(QColor(20, 20, 20));
    QPainter(&desktop).fillRect(QRect(320, 0, 320, 360), QColor(230, 230, 230));
    layer.setBackdrop(desktop, false);
    QImage reference(640, 360, QImage::Format_RGB32);
    const QImage& composite = layer.composite();
    ASSERT_EQ(composite.size(), QSize(320, 180));
    QPainter(&reference).drawImage(QRectF(0, 0, 640, 360), composite, QRectF(composite.rect()));

    QImage window(700, 400, QImage::Format_RGB32);
    window.fill(Qt::magenta);
    const QPoint at(31, 17);
    // Areas starting on even and odd pixels with even and odd widths.
    const QRegion part = QRegion(0, 0, 640, 100) + QRegion(101, 150, 333, 77) + QRegion(200, 250, 101, 20)
        + QRegion(3, 300, 50, 10);
    layer.render(&window, at, part);
    int differences = 0;
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x) {
            const QPoint p(x - at.x(), y - at.y());
            const QRgb actual = window.pixel(x, y);
            if (!part.contains(p)) {
                EXPECT_EQ(actual, QColor(Qt::magenta).rgb()) << "drawn outside at " << x << "," << y;
                continue;
            }
            const QRgb expected = reference.pixel(p);
            if (std::abs(qRed(actual) - qRed(expected)) > 3 || std::abs(qGreen(actual) - qGreen(expected)) > 3
                || std::abs(qBlue(actual) - qBlue(expected)) > 3)
                ++differences;
        }
    }
    EXPECT_EQ(differences, 0);
}

TEST_F(Background, WhatIsMadeAheadComposesTheSamePictureWhateverTheLayerTurnsOutToBe)
{
    QImage desktop(640, 360, QImage::Format_RGB32);
    desktop.fill(QColor(30, 120, 60));
    QPainter(&desktop).fillRect(QRect(0, 180, 640, 180), QColor(220, 200, 40));
    // Without a desktop read, the tint alone under the theme: what a first frame shows.
    const auto composed = [&](QSize size, BackgroundTheme theme, std::optional<QSize> ahead, bool withDesktop) {
        BackgroundLayer layer;
        if (ahead)
            layer.prepareAhead(*ahead, 1.0);
        layer.setTheme(theme);
        layer.resize(size);
        if (withDesktop)
            layer.setBackdrop(desktop, false);
        return layer.composite().copy();
    };
    const struct Case {
        const char* name;
        QSize size;
        BackgroundTheme theme;
        QSize ahead;
    } cases[] = {
        {"as made ahead", {640, 360}, BackgroundTheme::blue, {640, 360}},
        {"another theme chosen meanwhile", {640, 360}, BackgroundTheme::green, {640, 360}},
        {"another size", {800, 450}, BackgroundTheme::purple, {640, 360}},
    };
    for (const Case& c : cases) {
        for (const bool withDesktop : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (withDesktop ? ", over a desktop" : ", over the tint"));
            const QImage expected = composed(c.size, c.theme, std::nullopt, withDesktop);
            const QImage actual = composed(c.size, c.theme, c.ahead, withDesktop);
            ASSERT_EQ(actual.size(), expected.size());
            EXPECT_EQ(actual, expected);
        }
    }
}

// Each showing composes its own desktop on the same layer, with the working memory of
// the last one let go: the picture is what a layer composing it first would give.
TEST_F(Background, ADesktopComposedAfterAnotherIsTheSameAsComposedFirst)
{
    const auto desktopOf = [](QColor top, QColor bottom) {
        QImage desktop(1280, 720, QImage::Format_RGB32);
        desktop.fill(top);
        QPainter(&desktop).fillRect(QRect(0, 360, 1280, 360), bottom);
        return desktop;
    };
    const QImage first = desktopOf(QColor(200, 40, 40), QColor(20, 20, 200));
    const QImage second = desktopOf(QColor(240, 240, 240), QColor(10, 90, 30));

    BackgroundLayer reused;
    reused.resize(1280, 720);
    reused.setBackdrop(first, false);
    (void)reused.composite();
    reused.setBackdrop(second, false);
    const QImage again = reused.composite().copy();

    BackgroundLayer fresh;
    fresh.resize(1280, 720);
    fresh.setBackdrop(second, false);
    EXPECT_EQ(again, fresh.composite());
}

// The layer shows whatever desktop its source reads (on X11 that is the shell's screen
// grab, tested with the shell): a full-size copy and one the source already reduced
// compose alike, and a source that reads nothing leaves the tint.
TEST_F(Background, ShowsTheDesktopItsSourceReads)
{
    QImage desktop(640, 480, QImage::Format_RGB32);
    desktop.fill(QColor(20, 20, 20));
    QPainter(&desktop).fillRect(QRect(0, 0, 320, 480), QColor(200, 40, 40));
    enum class Reads { nothing, fullSize, reduced };
    struct FixedSource final : DesktopBackdropSource {
        QImage desktop;
        Reads reads = Reads::nothing;
        QScreen* askedFor = nullptr;
        int askedReduction = 0;
        std::optional<Picture> read(QScreen& screen, int reduction) override
        {
            askedFor = &screen;
            askedReduction = reduction;
            if (reads == Reads::nothing)
                return std::nullopt;
            if (reads == Reads::fullSize)
                return Picture {desktop, 1};
            return Picture {image_effects::reduce(desktop, reduction), reduction};
        }
    };
    QScreen* const screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const auto compose = [&](Reads reads) {
        FixedSource source;
        source.desktop = desktop;
        source.reads = reads;
        BackgroundLayer layer;
        layer.resize(640, 480);
        layer.setBackdropSource(&source);
        layer.prepareBackdrop(screen);
        EXPECT_EQ(source.askedFor, screen);
        EXPECT_GT(source.askedReduction, 1);
        return std::make_pair(layer.hasBackdrop(), layer.composite().copy());
    };
    const auto [fullHasBackdrop, full] = compose(Reads::fullSize);
    const auto [reducedHasBackdrop, reduced] = compose(Reads::reduced);
    const auto [noneHasBackdrop, none] = compose(Reads::nothing);
    EXPECT_TRUE(fullHasBackdrop);
    EXPECT_TRUE(reducedHasBackdrop);
    EXPECT_FALSE(noneHasBackdrop);
    EXPECT_EQ(full, reduced);
    // The red left half shows through the gradient; over the tint it does not.
    EXPECT_GT(qRed(full.pixel(40, full.height() - 20)), qRed(none.pixel(40, none.height() - 20)) + 20);
    BackgroundLayer withoutSource;
    withoutSource.resize(640, 480);
    withoutSource.prepareBackdrop(screen);
    EXPECT_FALSE(withoutSource.hasBackdrop());
}

} // namespace
