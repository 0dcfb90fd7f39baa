#include "views/FlagPicture.h"

#include "ViewFixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The most opaque pixel of the picture: where the symbol is drawn solid.
QColor solidestPixel(const QImage& image)
{
    QColor best(Qt::transparent);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > best.alpha())
                best = pixel;
        }
    }
    return best;
}

TEST(FlagPictureTest, MenuFlagsAreEighteenByTwelvePoints)
{
    ensureApplication();
    for (const AppLanguage::Case language : AppLanguage::allCases) {
        for (const qreal dpr : {1.0, 2.0}) {
            const QPixmap picture = FlagPicture::menuFlag(language, Qt::black, dpr);
            EXPECT_EQ(picture.deviceIndependentSize(), QSizeF(18, 12)) << AppLanguage(language).rawValue();
            EXPECT_EQ(picture.size(), QSize(18, 12) * dpr) << AppLanguage(language).rawValue();
        }
    }
}

// A flag white at its border (Japan's) keeps a faint dark edge; inside, the flag is its own white.
TEST(FlagPictureTest, AFlagHasAThinEdgeAndFillsThePicture)
{
    ensureApplication();
    const QImage image = FlagPicture::menuFlag(AppLanguage::ja, Qt::white, 1).toImage();
    const QColor inside = image.pixelColor(3, 6);
    EXPECT_EQ(inside.alpha(), 255);
    EXPECT_GE(inside.red(), 250);
    for (const QPoint edge : {QPoint(9, 0), QPoint(9, 11), QPoint(0, 6), QPoint(17, 6)}) {
        const QColor pixel = image.pixelColor(edge);
        EXPECT_EQ(pixel.alpha(), 255) << edge.x() << "," << edge.y();
        // White under black at 0.14: about 219.
        EXPECT_NEAR(pixel.red(), 219, 8) << edge.x() << "," << edge.y();
    }
    // The rounded corner leaves the very corner pixel mostly clear.
    EXPECT_LT(image.pixelColor(0, 0).alpha(), 160);
}

// Without a flag, the globe takes the colour of the menu's text: dark on a light menu,
// light on a dark one.
TEST(FlagPictureTest, TheGlobeIsDrawnInTheMenusTextColour)
{
    ensureApplication();
    for (const QColor text : {QColor(Qt::black), QColor(20, 40, 160), QColor(Qt::white)}) {
        const QColor solid = solidestPixel(FlagPicture::menuFlag(AppLanguage::system, text, 2).toImage());
        EXPECT_GE(solid.alpha(), 200) << text.name().toStdString();
        EXPECT_NEAR(solid.red(), text.red(), 4) << text.name().toStdString();
        EXPECT_NEAR(solid.green(), text.green(), 4) << text.name().toStdString();
        EXPECT_NEAR(solid.blue(), text.blue(), 4) << text.name().toStdString();
    }
}

} // namespace
