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
    constexpr int n = 3;
    const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = static_cast<int>(std::floor(ideal));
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
    if (r <= 0) {
        for (int line = 0; line < count; ++line)
            for (int i = 0; i < length; ++i)
                out[line * lineStep + i * step] = in[line * lineStep + i * step];
        return;
    }
    const int window = 2 * r + 1;
    for (int line = 0; line < count; ++line) {
        const std::uint32_t* src = in + static_cast<std::ptrdiff_t>(line) * lineStep;
        std::uint32_t* dst = out + static_cast<std::ptrdiff_t>(line) * lineStep;
        const auto at = [&](int i) { return src[static_cast<std::ptrdiff_t>(std::clamp(i, 0, length - 1)) * step]; };
        std::uint32_t sum[4] = {0, 0, 0, 0};
        for (int i = -r; i <= r; ++i) {
            const std::uint32_t p = at(i);
            for (int c = 0; c < 4; ++c)
                sum[c] += (p >> (8 * c)) & 0xff;
        }
        for (int i = 0; i < length; ++i) {
            std::uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c)
                pixel |= ((sum[c] + window / 2) / window) << (8 * c);
            dst[static_cast<std::ptrdiff_t>(i) * step] = pixel;
            const std::uint32_t leaving = at(i - r);
            const std::uint32_t entering = at(i + r + 1);
            for (int c = 0; c < 4; ++c)
                sum[c] = sum[c] + ((entering >> (8 * c)) & 0xff) - ((leaving >> (8 * c)) & 0xff);
        }
    }
}

} // namespace

namespace image_effects {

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
    std::vector<std::uint32_t> scratch(static_cast<std::size_t>(stride) * height);
    for (const int size : boxSizes(sigma)) {
        const int r = (size - 1) / 2;
        boxPass(pixels, scratch.data(), width, height, 1, stride, r);
        boxPass(scratch.data(), pixels, height, width, stride, 1, r);
    }
}

QImage shadow(const QImage& source, double sigma, const QColor& color, int margin)
{
    QImage canvas(source.width() + 2 * margin, source.height() + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(1);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        QImage plain = source;
        plain.setDevicePixelRatio(1);
        painter.drawImage(margin, margin, plain);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(canvas.rect(), color);
    }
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
                const int v = std::clamp(static_cast<int>((p >> (8 * c)) & 0xff) + shift, 0, a);
                out |= static_cast<std::uint32_t>(v) << (8 * c);
            }
            line[x] = out;
        }
    }
    return result;
}

} // namespace image_effects
