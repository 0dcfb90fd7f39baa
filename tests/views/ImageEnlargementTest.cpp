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
    // A fixed seed repeats the same random sequence, so a failing case can be run again.
    std::mt19937 random(seed);
    QImage image(size, format);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // The fourth byte of an RGB32 pixel carries no meaning. Filling it with something
            // other than 255 exposes code that takes it for alpha.
            const std::uint32_t alpha = format == QImage::Format_ARGB32_Premultiplied ? random() % 256 : 0x5a;
            const auto channel = [&] {
                // A premultiplied channel may not exceed its alpha, hence the remainder by alpha +
                // 1. With alpha 0 this is a remainder by 1, which gives 0 and not a division by
                // zero.
                return format == QImage::Format_ARGB32_Premultiplied ? random() % (alpha + 1) : random() % 256;
            };
            line[x] = alpha << 24 | channel() << 16 | channel() << 8 | channel();
        }
    }
    return image;
}

// The order is blue, green, red, alpha; the overlay arithmetic below relies on alpha being at
// index 3. For an opaque picture the stored fourth byte is ignored and 255 used.
std::array<double, 4> channelsOf(QRgb pixel, bool opaque)
{
    return {static_cast<double>(qBlue(pixel)), static_cast<double>(qGreen(pixel)), static_cast<double>(qRed(pixel)),
            opaque ? 255.0 : static_cast<double>(qAlpha(pixel))};
}

// The bilinear enlargement in floating point, pixel centres over pixel centres.
std::array<double, 4> reference(const QImage& source, QSize to, int x, int y)
{
    const bool opaque = source.format() == QImage::Format_RGB32;
    const auto at = [](int i, int from, int target) {
        // Maps the centre of a target pixel to a source position, kept within the first and last
        // pixel centres. From 12 to 24 pixels, target 0 gives -0.25 and is held at 0, target 1
        // gives 0.25, and target 23 gives 11.25 and is held at 11.
        return std::clamp((i + 0.5) * from / target - 0.5, 0.0, from - 1.0);
    };
    const double sx = at(x, source.width(), to.width());
    const double sy = at(y, source.height(), to.height());
    const int x0 = static_cast<int>(sx);
    const int y0 = static_cast<int>(sy);
    // The last column and row have no further neighbour and use themselves, which also makes a
    // source of one pixel work.
    const int x1 = std::min(x0 + 1, source.width() - 1);
    const int y1 = std::min(y0 + 1, source.height() - 1);
    const double fx = sx - x0;
    const double fy = sy - y0;
    std::array<double, 4> result {};
    for (int c = 0; c < 4; ++c) {
        const auto value = [&](int px, int py) {
            // The stored words are blended as they are, so translucent pixels are mixed
            // premultiplied and a clear pixel adds no colour of its own.
            return channelsOf(reinterpret_cast<const QRgb*>(source.constScanLine(py))[px], opaque)[c];
        };
        // Blends along the upper and the lower source row first, then between the two by the
        // vertical fraction.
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
    };
    unsigned seed = 1;
    for (const Case& c : cases) {
        // The seed moves on for each picture, so the source and its overlay are not the same
        // noise.
        const QImage source = noise(c.from, c.sourceFormat, seed++);
        const QImage overlay = noise(c.to, QImage::Format_ARGB32_Premultiplied, seed++);
        // Not filled beforehand: enlargeInto has to write every pixel for the comparison to hold.
        QImage out(c.to, QImage::Format_ARGB32_Premultiplied);
        ASSERT_TRUE(image_effects::enlargeInto(source, out, c.overlay ? &overlay : nullptr)) << c.name;
        // The largest difference over all pixels and all four channels, so each case reports one
        // number. Differences are rounded to the nearest whole level before they are compared with
        // the limit.
        int worst = 0;
        for (int y = 0; y < c.to.height(); ++y) {
            for (int x = 0; x < c.to.width(); ++x) {
                std::array<double, 4> expected = reference(source, c.to, x, y);
                if (c.overlay) {
                    const auto top = channelsOf(overlay.pixel(x, y), false);
                    // Source-over for premultiplied pixels, alpha included. An overlay channel of
                    // 20 with alpha 51 over a value of 100 gives 20 + 100 * 204 / 255 = 100.
                    for (int i = 0; i < 4; ++i)
                        expected[i] = top[i] + expected[i] * (255 - top[3]) / 255;
                }
                // The alpha of the result is read as stored, so an opaque source must really come
                // out with alpha 255 and not with its spare byte.
                const auto actual = channelsOf(reinterpret_cast<const QRgb*>(out.constScanLine(y))[x], false);
                for (int i = 0; i < 4; ++i)
                    worst = std::max(worst, static_cast<int>(std::lround(std::abs(actual[i] - expected[i]))));
            }
        }
        // Two roundings down in 8 bits, one each way, and one for the overlay.
        EXPECT_LE(worst, 2) << c.name;
    }
}

TEST(ImageEnlargement, RefusesWhatItCannotEnlarge)
{
    // A source that can be enlarged, so each refusal below has a single cause: an empty source, a
    // 24-bit source, an overlay of 9 × 8 for a target of 8 × 8, or an overlay that is not
    // premultiplied.
    const QImage source = noise({4, 4}, QImage::Format_ARGB32_Premultiplied, 7);
    const QImage wrongSize(QSize(9, 8), QImage::Format_ARGB32_Premultiplied);
    const QImage wrongFormat = noise({8, 8}, QImage::Format_ARGB32_Premultiplied, 8).convertToFormat(QImage::Format_ARGB32);
    QImage out(8, 8, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::magenta);
    // Taken before the calls: a refusal must leave the target's pixels exactly as they were.
    const QImage untouched = out;
    EXPECT_FALSE(image_effects::enlargeInto(QImage(), out));
    EXPECT_FALSE(image_effects::enlargeInto(source.convertToFormat(QImage::Format_RGB888), out));
    EXPECT_FALSE(image_effects::enlargeInto(source, out, &wrongSize));
    EXPECT_FALSE(image_effects::enlargeInto(source, out, &wrongFormat));
    EXPECT_EQ(out, untouched);
}

TEST(Blur, KeepsAFlatPictureFlatAndEachChannelToItself)
{
    for (const double sigma : {1.0, 3.5, 9.0}) {
        QImage flat(40, 30, QImage::Format_ARGB32_Premultiplied);
        flat.fill(qRgba(10, 200, 77, 255));
        // The blur works in place, so the picture to compare with is kept first.
        const QImage before = flat;
        image_effects::blur(flat, sigma);
        EXPECT_EQ(flat, before) << "sigma " << sigma;

        // A red edge down the middle: only red may change, the same along every row,
        // rising from left to right and keeping the picture's total of red.
        QImage edge(40, 30, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < edge.height(); ++y)
            for (int x = 0; x < edge.width(); ++x)
                edge.setPixel(x, y, qRgba(x < 20 ? 0 : 240, 90, 30, 255));
        long long redBefore = 0;
        // One row is enough, since the rows are alike: 20 pixels of 240 make 4800.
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
                // Red may never fall from left to right; a dip would show as a dark band beside
                // the edge.
                EXPECT_GE(qRed(top), qRed(edge.pixel(x - 1, 0))) << "sigma " << sigma << " at " << x;
            }
            // Every row starts out the same, so blurring down the columns must not make them
            // differ, not even at the top and bottom borders.
            for (int y = 1; y < edge.height(); ++y)
                ASSERT_EQ(edge.pixel(x, y), top) << "sigma " << sigma << " at " << x << "," << y;
        }
        // Allows rounding of half a level per pixel: 40 * 0.5 = 20, so the total must stay within
        // 4780 and 4820.
        EXPECT_NEAR(static_cast<double>(redAfter), static_cast<double>(redBefore), edge.width() * 0.5) << "sigma " << sigma;
        // The last dark pixel takes some of the light, less than half.
        EXPECT_LT(qRed(edge.pixel(19, 0)), 120) << "sigma " << sigma;
        // The check that the blur did anything: a picture left unchanged would pass all the
        // others.
        EXPECT_GT(qRed(edge.pixel(19, 0)), 0) << "sigma " << sigma;
    }
}

} // namespace
