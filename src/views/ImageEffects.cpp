/*
 * Averages, blurs, tints and brightens pictures by working straight on 32-bit pixels. reduce()
 * checks and converts its image, then leaves the averaging to reduceInto(), which works on bare
 * rows. blur() takes three sizes from boxSizes() and for each runs boxPass() along the rows into a
 * scratch buffer and boxPassDown() along the columns back into the image. shadow() tints a
 * picture's alpha and then calls blur(). Strides are counted in pixels here, so bytesPerLine() is
 * divided by 4.
 */
#include "views/ImageEffects.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Sizes of three box filters whose succession approximates a Gaussian.
std::array<int, 3> boxSizes(double sigma)
{
    // For sigma 3 the ideal size is √37 ≈ 6.08, so lower becomes 5 and upper 7; m is 1.5, count 2,
    // and the sizes are 5, 5, 7. A very small sigma such as 0.5 gives 1, 1, 1, which leaves the
    // picture unblurred.
    constexpr int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = static_cast<int>(std::floor(ideal));
    // Sizes must be odd, so that a box has a middle pixel and reaches equally far, (size − 1) / 2,
    // to both sides.
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = (12 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4);
    const int count = static_cast<int>(std::lround(m));
    std::array<int, 3> sizes {};
    for (int i = 0; i < n; ++i)
        sizes[static_cast<std::size_t>(i)] = i < count ? lower : upper;
    return sizes;
}

// One box pass of radius r along lines of `length` pixels, `count` lines, with the
// given strides; edges are extended.
void boxPass(const std::uint32_t* in, std::uint32_t* out, int length, int count, int step, int lineStep, int r)
{
    // With radius 0 the pixels are still copied, because the caller goes on reading from `out`.
    if (r <= 0) {
        for (int line = 0; line < count; ++line)
            for (int i = 0; i < length; ++i)
                out[line * lineStep + i * step] = in[line * lineStep + i * step];
        return;
    }
    const std::uint32_t window = static_cast<std::uint32_t>(2 * r + 1);
    // Division by the window as a multiplication: exact for sums below 2^32 / window,
    // far above 255 × window for any radius a picture is blurred with.
    const std::uint64_t reciprocal = ((std::uint64_t {1} << 32) + window - 1) / window;
    // Adding half the window rounds to nearest. With r = 1 the window is 3, and a sum of 5 becomes
    // (5 + 1) / 3 = 2.
    const auto average = [&](std::uint32_t sum) {
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(sum + window / 2) * reciprocal) >> 32);
    };
    // A line with its edge pixels repeated r times on either side, so that the sliding
    // window never needs a bounds check.
    std::vector<std::uint32_t> padded(static_cast<std::size_t>(length + 2 * r + 1));
    for (int line = 0; line < count; ++line) {
        const std::uint32_t* src = in + static_cast<std::ptrdiff_t>(line) * lineStep;
        std::uint32_t* dst = out + static_cast<std::ptrdiff_t>(line) * lineStep;
        for (int i = 0; i < r; ++i)
            padded[static_cast<std::size_t>(i)] = src[0];
        for (int i = 0; i < length; ++i)
            padded[static_cast<std::size_t>(r + i)] = src[static_cast<std::ptrdiff_t>(i) * step];
        const std::uint32_t last = src[static_cast<std::ptrdiff_t>(length - 1) * step];
        for (int i = r + length; i < length + 2 * r + 1; ++i)
            padded[static_cast<std::size_t>(i)] = last;

        std::uint32_t sum[4] = {0, 0, 0, 0};
        for (int i = 0; i < static_cast<int>(window); ++i) {
            const std::uint32_t p = padded[static_cast<std::size_t>(i)];
            for (int c = 0; c < 4; ++c)
                sum[c] += (p >> (8 * c)) & 0xff;
        }
        // The sums cover the window centred on the current pixel. After a pixel is written they
        // move on by one, dropping leaving[i] and taking in entering[i]. The last step reads
        // padded[length + 2r], which is why the buffer has one element more than the padding alone
        // needs.
        const std::uint32_t* leaving = padded.data();
        const std::uint32_t* entering = padded.data() + window;
        for (int i = 0; i < length; ++i) {
            std::uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c)
                pixel |= average(sum[c]) << (8 * c);
            dst[static_cast<std::ptrdiff_t>(i) * step] = pixel;
            const std::uint32_t gone = leaving[i];
            const std::uint32_t come = entering[i];
            for (int c = 0; c < 4; ++c)
                sum[c] = sum[c] + ((come >> (8 * c)) & 0xff) - ((gone >> (8 * c)) & 0xff);
        }
    }
}

// The same pass down the columns, a row at a time: sums of every column slide together,
// so memory is read in order instead of a stride apart.
void boxPassDown(const std::uint32_t* in, std::uint32_t* out, int width, int height, int stride, int r)
{
    // `in` and `out` must be different buffers: row y − r is read again as it leaves the window,
    // long after output row y − r was written.
    if (r <= 0) {
        boxPass(in, out, width, height, 1, stride, 0);
        return;
    }
    const std::uint32_t window = static_cast<std::uint32_t>(2 * r + 1);
    const std::uint64_t reciprocal = ((std::uint64_t {1} << 32) + window - 1) / window;
    // Clamping the row number repeats the first and last rows beyond the edges, as the padding
    // does in boxPass(). It also covers a radius larger than the height.
    const auto row = [&](int y) { return in + static_cast<std::ptrdiff_t>(std::clamp(y, 0, height - 1)) * stride; };
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(width) * 4, 0);
    // Starts with the window centred on row 0, so that row is counted r + 1 times. The sums lie
    // four to a column, one for each byte of a pixel.
    for (int y = -r; y <= r; ++y) {
        const std::uint32_t* line = row(y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
                sums[static_cast<std::size_t>(x) * 4 + static_cast<std::size_t>(c)] += (line[x] >> (8 * c)) & 0xff;
    }
    for (int y = 0; y < height; ++y) {
        std::uint32_t* target = out + static_cast<std::ptrdiff_t>(y) * stride;
        const std::uint32_t* gone = row(y - r);
        const std::uint32_t* come = row(y + r + 1);
        for (int x = 0; x < width; ++x) {
            std::uint32_t* sum = &sums[static_cast<std::size_t>(x) * 4];
            std::uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c) {
                pixel |= static_cast<std::uint32_t>((static_cast<std::uint64_t>(sum[c] + window / 2) * reciprocal) >> 32)
                         << (8 * c);
                sum[c] = sum[c] + ((come[x] >> (8 * c)) & 0xff) - ((gone[x] >> (8 * c)) & 0xff);
            }
            target[x] = pixel;
        }
    }
}

} // namespace

namespace image_effects {

// `factor` must be from 1 to maxReduction; this is not checked here, only in reduce(). Alpha is
// ignored, so translucent premultiplied pixels come out as if they lay on black.
void reduceInto(const std::uint32_t* pixels, int width, int rows, std::ptrdiff_t stride, int factor,
                std::uint32_t* out, std::ptrdiff_t outStride, int rowStep)
{
    rowStep = std::clamp(rowStep, 1, factor);
    const int columns = width / factor;
    const int lines = rows / factor;
    // The number of pixels really read per block, which the sums are divided by. With factor 5 and
    // rowStep 2, rows 0, 2 and 4 are read, so it is 5 × 3 = 15.
    const std::uint32_t count = static_cast<std::uint32_t>(factor * ((factor + rowStep - 1) / rowStep));
    // Two channels side by side in each sum, 16 bits apart: a block of up to 16 × 16
    // pixels cannot carry one into the other.
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(columns) * 2);
    for (int line = 0; line < lines; ++line) {
        std::fill(sums.begin(), sums.end(), 0u);
        for (int r = 0; r < factor; r += rowStep) {
            const std::uint32_t* row = pixels + (static_cast<std::ptrdiff_t>(line) * factor + r) * stride;
            for (int column = 0; column < columns; ++column) {
                std::uint32_t redBlue = 0;
                std::uint32_t green = 0;
                for (int i = 0; i < factor; ++i) {
                    // The largest sum of a channel is 16 × 16 × 255 = 65280, which still fits in
                    // the 16 bits below its neighbour. A larger block would spill blue into red.
                    const std::uint32_t p = row[column * factor + i];
                    redBlue += p & 0x00ff00ffu;
                    green += (p >> 8) & 0xffu;
                }
                sums[static_cast<std::size_t>(column) * 2] += redBlue;
                sums[static_cast<std::size_t>(column) * 2 + 1] += green;
            }
        }
        std::uint32_t* target = out + static_cast<std::ptrdiff_t>(line) * outStride;
        for (int column = 0; column < columns; ++column) {
            const std::uint32_t redBlue = sums[static_cast<std::size_t>(column) * 2];
            const std::uint32_t red = ((redBlue >> 16) + count / 2) / count;
            const std::uint32_t blue = ((redBlue & 0xffffu) + count / 2) / count;
            const std::uint32_t green = (sums[static_cast<std::size_t>(column) * 2 + 1] + count / 2) / count;
            target[column] = 0xff000000u | red << 16 | green << 8 | blue;
        }
    }
}

QImage reduce(const QImage& image, int factor)
{
    if (image.isNull() || factor < 1 || factor > maxReduction || image.width() < factor || image.height() < factor)
        return {};
    QImage source = image;
    // Both accepted formats keep red, green and blue in the same bits, and the top byte is never
    // read, so RGB32 needs no conversion.
    if (source.format() != QImage::Format_RGB32 && source.format() != QImage::Format_ARGB32_Premultiplied)
        source = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Whole blocks only: 100 × 50 pixels at factor 16 give 6 × 3, leaving out the last 4 columns
    // and 2 rows.
    QImage reduced(source.width() / factor, source.height() / factor, QImage::Format_ARGB32_Premultiplied);
    reduceInto(reinterpret_cast<const std::uint32_t*>(source.constBits()), source.width(), source.height(),
               source.bytesPerLine() / 4, factor, reinterpret_cast<std::uint32_t*>(reduced.bits()),
               reduced.bytesPerLine() / 4);
    return reduced;
}

void blur(QImage& image, double sigma)
{
    if (sigma <= 0 || image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    const int height = image.height();
    const int stride = static_cast<int>(image.bytesPerLine() / 4);
    auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    // The scratch buffer has the image's own stride, so one stride serves both passes. Each round
    // ends in `pixels`, and the next one starts from there.
    std::vector<std::uint32_t> scratch(static_cast<std::size_t>(stride) * height);
    for (const int size : boxSizes(sigma)) {
        const int r = (size - 1) / 2;
        boxPass(pixels, scratch.data(), width, height, 1, stride, r);
        boxPassDown(scratch.data(), pixels, width, height, stride, r);
    }
}

QImage shadow(const QImage& source, double sigma, const QColor& color, int margin)
{
    QImage canvas(source.width() + 2 * margin, source.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    // The ratio is 1 on both images while drawing, so that margin and size count in pixels and the
    // source is not scaled. The source's ratio is put back at the end.
    canvas.setDevicePixelRatio(1);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        QImage plain = source;
        plain.setDevicePixelRatio(1);
        painter.drawImage(margin, margin, plain);
        // SourceIn replaces the colours but multiplies the alphas: half-covered pixels under a
        // colour of alpha 0.4 end at 0.2, and clear ones stay clear.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(canvas.rect(), color);
    }
    // The blur spreads by the sum of its three radii, 2 + 2 + 3 = 7 pixels for sigma 3. A smaller
    // margin would cut the shadow off at the canvas edge.
    blur(canvas, sigma);
    canvas.setDevicePixelRatio(source.devicePixelRatio());
    return canvas;
}

QImage brightness(const QImage& source, double amount)
{
    QImage result = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int delta = static_cast<int>(std::lround(amount * 255));
    for (int y = 0; y < result.height(); ++y) {
        auto* line = reinterpret_cast<std::uint32_t*>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            const std::uint32_t p = line[x];
            const int a = static_cast<int>(p >> 24);
            if (a == 0)
                continue;
            // Premultiplied: the shift of a component scales with the pixel's coverage.
            const int shift = delta * a / 255;
            std::uint32_t out = p & 0xff000000u;
            for (int c = 0; c < 3; ++c) {
                // A premultiplied component may not exceed its alpha, hence the upper limit a.
                // With amount −0.2 delta is −51; at alpha 128 the shift is −25, so 100 becomes 75
                // and 20 stops at 0.
                const int v = std::clamp(static_cast<int>((p >> (8 * c)) & 0xff) + shift, 0, a);
                out |= static_cast<std::uint32_t>(v) << (8 * c);
            }
            line[x] = out;
        }
    }
    return result;
}

} // namespace image_effects
