#include "shell/window/LauncherWindow.h"
#include "shell/window/WindowFade.h"

#include <QApplication>
#include <QGraphicsEffect>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(WindowFadeChoice, OnlyACompositingX11DesktopFadesTheWindowItself)
{
    struct Case {
        const char16_t* platform;
        bool compositorRuns;
        bool onXWayland;
        WindowFade expected;
    };
    const Case cases[] = {
        {u"xcb", true, false, WindowFade::windowOpacity},
        {u"xcb", false, false, WindowFade::paintedOverScreenCopy},
        // The Wayland compositor owns the compositing selection, and may ignore opacity.
        {u"xcb", true, true, WindowFade::paintedOverDesktop},
        {u"wayland", true, false, WindowFade::paintedOverDesktop},
        {u"wayland-egl", true, false, WindowFade::paintedOverDesktop},
        {u"offscreen", false, false, WindowFade::paintedOverDesktop},
    };
    for (const Case& c : cases)
        EXPECT_EQ(windowFadeFor(QStringView(c.platform), c.compositorRuns, c.onXWayland), c.expected)
            << QString::fromUtf16(c.platform).toStdString() << " " << c.compositorRuns << " " << c.onXWayland;
}

// A window whose whole content is one colour, over a screen copy of another.
class PaintedFade : public ::testing::Test {
protected:
    PaintedFade()
    {
        window.resize(200, 100);
        auto* content = new QWidget;
        content->setAutoFillBackground(true);
        QPalette palette = content->palette();
        palette.setColor(QPalette::Window, QColor(0, 0, 255));
        content->setPalette(palette);
        window.setContent(content);
    }

    // grab() renders the widget off screen, so each call reflects the opacity set just before it.
    QRgb middle() { return window.grab().toImage().pixel(100, 50); }

    LauncherWindow window;
};

TEST_F(PaintedFade, BlendsTheContentWithTheScreenCopyAtThePaintedOpacity)
{
    QImage desktop(200, 100, QImage::Format_RGB32);
    desktop.fill(QColor(255, 0, 0));
    window.setScreenCopy(desktop);

    struct Step {
        double opacity;
        int red;
        int blue;
    };
    for (const Step step : {Step {0.0, 255, 0}, Step {0.5, 128, 127}, Step {1.0, 0, 255}}) {
        window.setPaintedOpacity(step.opacity);
        const QRgb pixel = middle();
        EXPECT_NEAR(qRed(pixel), step.red, 2) << step.opacity;
        EXPECT_NEAR(qBlue(pixel), step.blue, 2) << step.opacity;
    }

    // Laid over the content, the copy follows the window to a new size mid-fade, and the
    // content is drawn as it is, with no picture of it made first on every frame.
    window.setPaintedOpacity(0.5);
    window.resize(300, 150);
    const QRgb corner = window.grab().toImage().pixel(290, 140);
    EXPECT_NEAR(qRed(corner), 128, 2);
    EXPECT_NEAR(qBlue(corner), 127, 2);
    const QGraphicsEffect* effect = window.findChild<QWidget*>()->graphicsEffect();
    EXPECT_TRUE(effect == nullptr || !effect->isEnabled());
}

TEST_F(PaintedFade, AtFullOpacityTheContentIsPaintedAsItIs)
{
    // Fading to 0.3 first makes this a return to full opacity, so an effect left enabled by the
    // fade would be caught.
    window.setPaintedOpacity(0.3);
    window.setPaintedOpacity(1.0);
    EXPECT_EQ(middle(), qRgb(0, 0, 255));
    ASSERT_NE(window.findChild<QWidget*>()->graphicsEffect(), nullptr);
    EXPECT_FALSE(window.findChild<QWidget*>()->graphicsEffect()->isEnabled())
        << "drawing through an effect costs every frame a copy";
}

TEST(PaintedFadeTranslucent, LeavesTheDesktopToTheCompositorWhereTheWindowIsTranslucent)
{
    // What a Wayland compositor receives: the content's alpha scaled by the opacity.
    QWidget host;
    host.setAttribute(Qt::WA_TranslucentBackground);
    host.resize(200, 100);
    LauncherWindow window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(200, 100);
    auto* content = new QWidget;
    content->setAutoFillBackground(true);
    window.setContent(content);
    window.setPaintedOpacity(0.25);
    const QImage image = window.grab().toImage();
    // 255 × 0.25 = 63.75, so the opaque content should come out with an alpha of about 64.
    EXPECT_NEAR(qAlpha(image.pixel(100, 50)), 64, 2);
}

} // namespace
