// Enlarging the blurred desktop under the theme's layers, and the blur itself: the
// loops that run once per pixel of every showing.
#include "graphics/ImageEffects.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>

namespace {

// Opaque pixels of every colour, or translucent premultiplied ones.
QImage noise(QSize size, QImage::Format format, unsigned seed)
{
    // The sequence of mt19937 is fixed by its seed, so a failing case can be run again with the
    // same numbers.
    std::mt19937 random(seed);
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y) {
        // Both formats used here keep a pixel in one 32-bit word, alpha or the spare byte on top,
        // then red, green and blue.
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // In an opaque image the top byte means nothing. Filling it with something other than
            // 255 shows up code that takes it for alpha.
            const std::uint32_t alpha = format == QImage::Format_ARGB32_Premultiplied ? random() % 256 : 0x5a;
            const auto channel = [&] {
                // A premultiplied colour may not exceed its alpha, hence the remainder by alpha +
                // 1: alpha 100 gives 0 to 100, and alpha 0 gives only 0.
                return format == QImage::Format_ARGB32_Premultiplied ? random() % (alpha + 1) : random() % 256;
            };
            line[x] = alpha << 24 | channel() << 16 | channel() << 8 | channel();
        }
    }
    return image;
}

// The order is blue, green, red, alpha, so index 3 is the alpha that the overlay formula reads.
// For an opaque image the spare byte is replaced by 255.
std::array<double, 4> channelsOf(QRgb pixel, bool opaque)
{
    return {static_cast<double>(qBlue(pixel)), static_cast<double>(qGreen(pixel)), static_cast<double>(qRed(pixel)),
            opaque ? 255.0 : static_cast<double>(qAlpha(pixel))};
}

// The bilinear enlargement in floating point, pixel centres over pixel centres.
std::array<double, 4> reference(const QImage& source, QSize to, int x, int y)
{
    const bool opaque = source.format() == QImage::Format_RGB32;
    // Maps the centre of a target pixel to a place among the source's pixel centres. From 12 to 24
    // pixels, pixel 1 falls at 1.5 * 12 / 24 - 0.5 = 0.25; pixel 0 would fall at -0.25 and pixel
    // 23 at 11.25, and are held at 0 and 11.
    const auto at = [](int i, int from, int target) {
        return std::clamp((i + 0.5) * from / target - 0.5, 0.0, from - 1.0);
    };
    const double sx = at(x, source.width(), to.width());
    const double sy = at(y, source.height(), to.height());
    // The clamp leaves nothing negative, so the cast rounds down to the left or upper neighbour.
    const int x0 = static_cast<int>(sx);
    const int y0 = static_cast<int>(sy);
    // At the last column or row there is no further neighbour; the same pixel is taken twice and
    // the fraction is 0, so nothing beyond the image is read.
    const int x1 = std::min(x0 + 1, source.width() - 1);
    const int y1 = std::min(y0 + 1, source.height() - 1);
    const double fx = sx - x0;
    const double fy = sy - y0;
    std::array<double, 4> result {};
    for (int c = 0; c < 4; ++c) {
        const auto value = [&](int px, int py) {
            return channelsOf(reinterpret_cast<const QRgb*>(source.constScanLine(py))[px], opaque)[c];
        };
        // Mixes along x in both rows, then between the rows. A fraction of 0.25 takes three
        // quarters of the nearer pixel and one quarter of the next.
        const double top = value(x0, y0) * (1 - fx) + value(x1, y0) * fx;
        const double bottom = value(x0, y1) * (1 - fx) + value(x1, y1) * fx;
        result[c] = top * (1 - fy) + bottom * fy;
    }
    return result;
}

TEST(ImageEnlargement, MatchesABilinearEnlargementWithTheOverlayOnTop)
{
    struct Case {
        const char* name;
        QSize from;
        QSize to;
        QImage::Format sourceFormat;
        bool overlay;
        QSize overlaySize = {}; // none: out's size
    };
    const Case cases[] = {
        {"twice as large, the usual case", {12, 5}, {24, 10}, QImage::Format_ARGB32_Premultiplied, false},
        {"twice as large, a line not a multiple of four", {11, 3}, {22, 7}, QImage::Format_ARGB32_Premultiplied, false},
        {"twice as large, narrower than the wide steps", {3, 2}, {6, 4}, QImage::Format_ARGB32_Premultiplied, false},
        {"other ratios", {5, 4}, {13, 9}, QImage::Format_ARGB32_Premultiplied, false},
        {"one pixel filling everything", {1, 1}, {7, 3}, QImage::Format_ARGB32_Premultiplied, true},
        {"an opaque source whose spare byte holds anything", {9, 6}, {18, 12}, QImage::Format_RGB32, true},
        {"with the overlay, twice as large", {16, 9}, {32, 18}, QImage::Format_ARGB32_Premultiplied, true},
        {"with the overlay, other ratios", {6, 5}, {17, 11}, QImage::Format_ARGB32_Premultiplied, true},
        {"a half-size overlay, enlarged the same way", {8, 5}, {32, 18}, QImage::Format_RGB32, true, {16, 9}},
        {"a half-size overlay of an odd size", {6, 5}, {23, 11}, QImage::Format_ARGB32_Premultiplied, true, {12, 6}},
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        const QImage source = noise(c.from, c.sourceFormat, seed++);
        // A default QSize is invalid, which is how a case without its own overlay size gets one as
        // large as the output.
        const QImage overlay = noise(c.overlaySize.isValid() ? c.overlaySize : c.to, QImage::Format_ARGB32_Premultiplied,
                                     seed++);
        // The pixels start out uninitialised and every one is compared below, so enlargeInto() has
        // to write them all and may not blend with what was there.
        QImage out(c.to, QImage::Format_ARGB32_Premultiplied);
        ASSERT_TRUE(image_effects::enlargeInto(source, out, c.overlay ? &overlay : nullptr)) << c.name;
        int worst = 0;
        for (int y = 0; y < c.to.height(); ++y) {
            for (int x = 0; x < c.to.width(); ++x) {
                std::array<double, 4> expected = reference(source, c.to, x, y);
                if (c.overlay) {
                    // An overlay of the output's size is taken pixel for pixel; a smaller one is
                    // expected to be enlarged by the same bilinear rule as the source.
                    const auto top = overlay.size() == c.to ? channelsOf(overlay.pixel(x, y), false)
                                                            : reference(overlay, c.to, x, y);
                    // Source-over for premultiplied colours, alpha included: the top is added as
                    // it is and only what lies below is scaled. A top of 60 with alpha 128 over
                    // 200 gives 60 + 200 * 127 / 255, about 159.6.
                    for (int i = 0; i < 4; ++i)
                        expected[i] = top[i] + expected[i] * (255 - top[3]) / 255;
                }
                const auto actual = channelsOf(reinterpret_cast<const QRgb*>(out.constScanLine(y))[x], false);
                for (int i = 0; i < 4; ++i)
                    worst = std::max(worst, static_cast<int>(std::lround(std::abs(actual[i] - expected[i]))));
            }
        }
        // Two roundings down in 8 bits, one each way, and one for the overlay; two more
        // for an overlay enlarged.
        EXPECT_LE(worst, c.overlaySize.isValid() ? 4 : 2) << c.name;
    }
}

// The noise that breaks up a gradient's bands: one step at most on each colour channel,
// both ways about as often, held within 0..255, the alpha untouched, and the same on
// every showing.
TEST(ImageEnlargement, DitheringMovesEachColourByOneStepAtMost)
{
    const QSize size(200, 130);
    // One colour with room both ways on each channel, then the two ends, where a channel can move
    // in one direction only.
    for (const QRgb flat : {qRgb(128, 64, 200), qRgb(0, 0, 0), qRgb(255, 255, 255)}) {
        // A single source pixel enlarges to one flat colour, so every difference from it comes
        // from the dithering.
        QImage source(1, 1, QImage::Format_RGB32);
        source.fill(flat);
        QImage out(size, QImage::Format_RGB32);
        ASSERT_TRUE(image_effects::enlargeInto(source, out, nullptr, image_effects::Finish::dithered));
        QImage again(size, QImage::Format_RGB32);
        ASSERT_TRUE(image_effects::enlargeInto(source, again, nullptr, image_effects::Finish::dithered));
        // Two runs must agree in every pixel, so the noise may not depend on a generator that
        // keeps its state between calls.
        EXPECT_EQ(out, again);

        std::array<int, 3> up {};
        std::array<int, 3> downs {};
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb seen = reinterpret_cast<const QRgb*>(out.constScanLine(y))[x];
                const std::array<int, 3> moved {qRed(seen) - qRed(flat), qGreen(seen) - qGreen(flat),
                                                qBlue(seen) - qBlue(flat)};
                for (std::size_t i = 0; i < 3; ++i) {
                    // This also catches a channel that wraps round at the ends: 255 going to 0 is
                    // a move of 255, not of 1.
                    ASSERT_LE(std::abs(moved[i]), 1) << x << "," << y;
                    up[i] += moved[i] > 0;
                    downs[i] += moved[i] < 0;
                }
            }
        }
        const int pixels = size.width() * size.height();
        for (std::size_t i = 0; i < 3; ++i) {
            const int channel = i == 0 ? qRed(flat) : i == 1 ? qGreen(flat) : qBlue(flat);
            // A third of the pixels each way, where the channel has room to move.
            if (channel < 255) {
                // Of 26000 pixels a third is 8666, and the tolerance of 1300 accepts 7366 to 9966.
                EXPECT_NEAR(up[i], pixels / 3, pixels / 20) << "channel " << i;
            }
            if (channel > 0) {
                EXPECT_NEAR(downs[i], pixels / 3, pixels / 20) << "channel " << i;
            }
        }
    }
}

TEST(ImageEnlargement, RefusesWhatItCannotEnlarge)
{
    const QImage source = noise({4, 4}, QImage::Format_ARGB32_Premultiplied, 7);
    const QImage wrongSize(QSize(9, 8), QImage::Format_ARGB32_Premultiplied);
    // The right size in the wrong format, so that only the format can be the reason for the
    // refusal.
    const QImage wrongFormat = noise({8, 8}, QImage::Format_ARGB32_Premultiplied, 8).convertToFormat(QImage::Format_ARGB32);
    QImage out(8, 8, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::magenta);
    // The two images share their pixels until one is written to, at which point they part; the
    // copy keeps the magenta and would show a refused call that had already drawn something.
    const QImage untouched = out;
    EXPECT_FALSE(image_effects::enlargeInto(QImage(), out));
    EXPECT_FALSE(image_effects::enlargeInto(source.convertToFormat(QImage::Format_RGB888), out));
    EXPECT_FALSE(image_effects::enlargeInto(source, out, &wrongSize));
    EXPECT_FALSE(image_effects::enlargeInto(source, out, &wrongFormat));
    EXPECT_EQ(out, untouched);
}

TEST(Blur, KeepsAFlatPictureFlatAndEachChannelToItself)
{
    // The picture has 20 pixels on each side of its edge, so the widest blur also puts the
    // treatment of the borders to the test.
    for (const double sigma : {1.0, 3.5, 9.0}) {
        QImage flat(40, 30, QImage::Format_ARGB32_Premultiplied);
        flat.fill(qRgba(10, 200, 77, 255));
        // blur() works in place, so the original has to be kept for the comparison.
        const QImage before = flat;
        image_effects::blur(flat, sigma);
        EXPECT_EQ(flat, before) << "sigma " << sigma;

        // A red edge down the middle: only red may change, the same along every row,
        // rising from left to right and keeping the picture's total of red.
        QImage edge(40, 30, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < edge.height(); ++y)
            for (int x = 0; x < edge.width(); ++x)
                edge.setPixel(x, y, qRgba(x < 20 ? 0 : 240, 90, 30, 255));
        // One row is enough for the sums, because the loop below requires all rows to be equal.
        // Before the blur it holds 20 * 240 = 4800.
        long long redBefore = 0;
        for (int x = 0; x < edge.width(); ++x)
            redBefore += qRed(edge.pixel(x, 0));
        image_effects::blur(edge, sigma);
        long long redAfter = 0;
        for (int x = 0; x < edge.width(); ++x) {
            const QRgb top = edge.pixel(x, 0);
            redAfter += qRed(top);
            EXPECT_EQ(qGreen(top), 90) << "sigma " << sigma << " at " << x;
            EXPECT_EQ(qBlue(top), 30) << "sigma " << sigma << " at " << x;
            EXPECT_EQ(qAlpha(top), 255) << "sigma " << sigma << " at " << x;
            if (x > 0) {
                EXPECT_GE(qRed(top), qRed(edge.pixel(x - 1, 0))) << "sigma " << sigma << " at " << x;
            }
            for (int y = 1; y < edge.height(); ++y)
                ASSERT_EQ(edge.pixel(x, y), top) << "sigma " << sigma << " at " << x << "," << y;
        }
        // Allows half a step of rounding for each pixel of the row, 20 in all against 4800. Light
        // lost or gained at the borders would go beyond that.
        EXPECT_NEAR(static_cast<double>(redAfter), static_cast<double>(redBefore), edge.width() * 0.5) << "sigma " << sigma;
        // The last dark pixel takes some of the light, less than half.
        EXPECT_LT(qRed(edge.pixel(19, 0)), 120) << "sigma " << sigma;
        // A blur that did nothing would pass every other check in this test; only this one needs
        // the edge to have spread.
        EXPECT_GT(qRed(edge.pixel(19, 0)), 0) << "sigma " << sigma;
    }
}

} // namespace
