// Averaging pictures down in blocks, the first step of the desktop's blur.
#include "graphics/BlockAverage.h"
#include "graphics/ImageEffects.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

// Checks the averaging of square blocks on small pictures whose results can be worked out by hand.
// image_effects::reduce takes a whole picture and returns a new one with a pixel per whole block,
// or a null picture when it refuses. block_average::reduceInto works on plain 32-bit pixels and
// writes into the caller's memory, so a picture can be fed to it in bands. The two are compared
// with each other, and the edge cases are part blocks, skipped rows and block sizes out of range.
TEST(ImageReduction, AveragesEachBlockPerChannel)
{
    struct Case {
        const char* name;
        QImage::Format format;
        // The two colours form a checkerboard, so each 8 × 8 block holds 32 pixels of each and
        // averages to their midpoint. Halves round up: 0 and 255 give 127.5, stored as 128.
        QRgb even; // pixels where x + y is even
        QRgb odd;
        QRgb expected;
    };
    const Case cases[] = {
        {"black and white", QImage::Format_RGB32, qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(128, 128, 128)},
        {"channels kept apart", QImage::Format_RGB32, qRgb(255, 0, 10), qRgb(1, 200, 30), qRgb(128, 100, 20)},
        {"converted from 24 bits", QImage::Format_RGB888, qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(128, 0, 128)},
        // Translucent pixels (stored premultiplied) count as if laid over black.
        {"made opaque", QImage::Format_ARGB32_Premultiplied, qRgba(40, 80, 120, 200), qRgba(40, 80, 120, 200),
         qRgb(40, 80, 120)},
    };
    for (const Case& c : cases) {
        // Two blocks side by side; the second shows that reading moves on by a whole block.
        QImage image(16, 8, c.format);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, (x + y) % 2 == 0 ? c.even : c.odd);
        const QImage reduced = image_effects::reduce(image, 8);
        ASSERT_EQ(reduced.size(), QSize(2, 1)) << c.name;
        EXPECT_EQ(reduced.pixel(0, 0), c.expected) << c.name;
        EXPECT_EQ(reduced.pixel(1, 0), c.expected) << c.name;
    }
}

TEST(ImageReduction, KeepsWhereThingsAreAndLeavesPartBlocksOut)
{
    // A white square on black in the block at column 2, row 1 of a 8 × 8 block grid,
    // and stray white pixels beyond the last whole block.
    QImage image(8 * 4 + 5, 8 * 3 + 3, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    // Pixels 16 to 23 across and 8 to 15 down are exactly the block at column 2, row 1, so no
    // neighbour may pick up any white.
    painter.fillRect(QRect(16, 8, 8, 8), Qt::white);
    painter.fillRect(QRect(32, 0, 5, 27), Qt::white);
    painter.fillRect(QRect(0, 24, 37, 3), Qt::white);
    // Painting has to be finished before the image is read.
    painter.end();

    const QImage reduced = image_effects::reduce(image, 8);
    ASSERT_EQ(reduced.size(), QSize(4, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(reduced.pixel(x, y), x == 2 && y == 1 ? qRgb(255, 255, 255) : qRgb(0, 0, 0)) << x << "," << y;
}

TEST(ImageReduction, BandsFedOneByOneMakeTheSamePicture)
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + 3 * y) % 256));
    const QImage whole = image_effects::reduce(image, 4);

    // Comparing two QImages includes their format, so this must be the format reduce returns.
    QImage banded(16, 12, QImage::Format_ARGB32_Premultiplied);
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(image.constBits());
    auto* out = reinterpret_cast<std::uint32_t*>(banded.bits());
    // Strides count 32-bit pixels, not bytes, hence the division by 4.
    const std::ptrdiff_t stride = image.bytesPerLine() / 4;
    const std::ptrdiff_t outStride = banded.bytesPerLine() / 4;
    // The bands have 20, 20 and 8 rows. Each is a multiple of the block size 4, so no block is
    // split between bands, and they start at output rows 0, 5 and 10.
    for (int top = 0; top < 48; top += 20) {
        const int rows = std::min(20, 48 - top);
        block_average::reduceInto(pixels + top * stride, 64, rows, stride, 4, out + top / 4 * outStride, outStride);
    }
    EXPECT_EQ(banded, whole);
}

TEST(ImageReduction, AtFullSizeEachPixelIsKeptAndMadeOpaque)
{
    QImage image(24, 6, QImage::Format_ARGB32_Premultiplied);
    // Colours stay below 200 and alpha starts at 200, so every pixel is a valid premultiplied one.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba((x * 37 + y * 11) % 200, (x * y) % 200, (x + 3 * y) % 200, 200 + x % 56));
    // Two bands, read from a wider picture, as the screen grab feeds them.
    QImage wider(32, 6, QImage::Format_ARGB32_Premultiplied);
    // Columns 24 to 31 stay red; a reader that ignores the stride would bring them into the copy.
    wider.fill(Qt::red);
    QPainter painter(&wider);
    // Copies the translucent pixels as they are; the default mode would blend them with the red.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, image);
    painter.end();
    QImage copy(24, 6, QImage::Format_ARGB32_Premultiplied);
    const auto* pixels = reinterpret_cast<const std::uint32_t*>(wider.constBits());
    auto* out = reinterpret_cast<std::uint32_t*>(copy.bits());
    const std::ptrdiff_t stride = wider.bytesPerLine() / 4;
    const std::ptrdiff_t outStride = copy.bytesPerLine() / 4;
    // A width of 24 with a stride of 32 skips the spare columns. Block size 1 averages nothing and
    // just makes each pixel opaque.
    block_average::reduceInto(pixels, 24, 4, stride, 1, out, outStride);
    block_average::reduceInto(pixels + 4 * stride, 24, 2, stride, 1, out + 4 * outStride, outStride);

    for (int y = 0; y < image.height(); ++y) {
        const auto* stored = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const auto* copied = reinterpret_cast<const QRgb*>(copy.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Stored premultiplied, so the same colour words made opaque are the pixel as
            // if laid over black.
            ASSERT_EQ(copied[x], stored[x] | 0xff000000u) << x << "," << y;
        }
    }
}

TEST(ImageReduction, ReadsEveryRowStepthRowOfABlock)
{
    // Even rows red, odd rows blue: every second row reads only the red ones.
    QImage image(16, 16, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, y % 2 == 0 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    // Four red and four blue rows to a block: 255 * 4 / 8 = 127.5, rounded to 128.
    EXPECT_EQ(image_effects::reduce(image, 8).pixel(1, 1), qRgb(128, 0, 128));
    // With a step of 2, rows 0, 2, 4 and 6 of each block are read, and the sum is divided by the
    // rows read, not by all eight.
    EXPECT_EQ(image_effects::reduce(image, 8, 2).pixel(1, 1), qRgb(255, 0, 0));
}

TEST(ImageReduction, RefusesWhatItCannotAverage)
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(Qt::gray);
    EXPECT_TRUE(image_effects::reduce(image, 0).isNull());
    // The picture is large enough for this block, as the 16 × 16 one below already holds a block
    // of maxReduction; the refusal comes from the limit itself.
    EXPECT_TRUE(image_effects::reduce(image, image_effects::maxReduction + 1).isNull());
    // Seven columns hold no whole block of eight, however many rows there are.
    EXPECT_TRUE(image_effects::reduce(image.copy(0, 0, 7, 32), 8).isNull());
    EXPECT_TRUE(image_effects::reduce(QImage(), 8).isNull());
    // The largest block cannot carry one channel's sum into another.
    QImage white(16, 16, QImage::Format_RGB32);
    white.fill(Qt::white);
    // White gives every channel its largest possible sum.
    EXPECT_EQ(image_effects::reduce(white, image_effects::maxReduction).pixel(0, 0), qRgb(255, 255, 255));
}

} // namespace
