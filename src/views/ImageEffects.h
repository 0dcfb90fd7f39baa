#pragma once

#include <QColor>
#include <QImage>

#include <cstddef>
#include <cstdint>

// The few pixel operations the views need, done once when a picture is prepared and
// never while a frame is painted.
namespace image_effects {

// The largest block side reduceInto() and reduce() take.
constexpr int maxReduction = 16;

// Pixels of 32 bits (premultiplied ARGB, or RGB with an unused top byte), averaged in
// blocks of factor × factor: `rows` rows of `width` pixels, `stride` pixels apart, add
// rows / factor lines of width / factor pixels to `out` (`outStride` apart), each
// pixel made opaque. Pixels beyond whole blocks are left out. Lines can be fed in bands
// whose row counts are multiples of `factor`. With a `rowStep` above 1 only every
// rowStep-th row of a block is read: for pictures blurred afterwards, as good for a
// fraction of the memory traffic.
void reduceInto(const std::uint32_t* pixels, int width, int rows, std::ptrdiff_t stride, int factor,
                std::uint32_t* out, std::ptrdiff_t outStride, int rowStep = 1);
// The image (32-bit formats; others are converted first) averaged in blocks of
// factor × factor, as opaque premultiplied ARGB; null for a factor out of range.
QImage reduce(const QImage& image, int factor);

// A Gaussian blur of standard deviation `sigma` pixels (three box passes), in place.
// The image is converted to premultiplied ARGB first if needed.
void blur(QImage& image, double sigma);

// The shadow of a picture's opaque parts: its alpha in `color`, blurred by `sigma`
// pixels, on a canvas grown by `margin` pixels on every side.
QImage shadow(const QImage& source, double sigma, const QColor& color, int margin);

// Every colour component moved by `amount` (−0.3 darkens by 30 % of full scale), the
// alpha kept: the brightness adjustment of a pressed tile.
QImage brightness(const QImage& source, double amount);

} // namespace image_effects
