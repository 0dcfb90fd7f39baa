#pragma once

#include "graphics/BlockAverage.h"

#include <QColor>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <vector>

// The few pixel operations the views need, done once when a picture is prepared and
// never while a frame is painted.
namespace image_effects {

// Whether the image's pixels are plain 32-bit words, the two formats these operations
// read: opaque RGB (whose top byte is unused) or premultiplied ARGB.
bool isPlain32(const QImage& image);
// The image itself where it is plain 32-bit, else a copy converted to premultiplied ARGB.
QImage plain32(const QImage& image);

// The largest block side reduce() takes.
constexpr int maxReduction = block_average::maxFactor;

// The image (32-bit formats; others are converted first) averaged in blocks of
// factor × factor, as opaque premultiplied ARGB; null for a factor out of range. With a
// `rowStep` above 1 only every rowStep-th row of a block is read (for pictures blurred
// afterwards).
QImage reduce(const QImage& image, int factor, int rowStep = 1);

// A Gaussian blur of standard deviation `sigma` pixels (three box passes), in place.
// The image is converted to premultiplied ARGB first if needed.
void blur(QImage& image, double sigma);
// The same, with the working memory in `scratch`: kept by a caller that blurs pictures
// of the same size again and again, it is not fresh memory to fault in each time.
void blur(QImage& image, double sigma, std::vector<std::uint32_t>& scratch);

// What enlargeInto() does last to each row: nothing, or noise of one step (−1, 0 or +1 on
// each colour channel, the same for every call) that breaks up the bands a smooth
// gradient shows in 8 bits. Dithering is for opaque pictures.
enum class Finish { asIs, dithered };

// `source` (32-bit, premultiplied or opaque) enlarged smoothly over the whole of `out`
// (32-bit), pixel centres over pixel centres as in a bilinear enlargement; with an
// `overlay` (premultiplied ARGB) of out's size or smaller, enlarged the same way, laid over
// it in the same pass. On the thread that calls it: a painter hands large fills to worker
// threads and waits, which on a machine of few cores costs more than it saves. Nothing
// happens, and false comes back, for formats or sizes it does not take.
bool enlargeInto(const QImage& source, QImage& out, const QImage* overlay = nullptr, Finish finish = Finish::asIs);

// The shadow of a picture's opaque parts: its alpha in `color`, blurred by `sigma`
// pixels, on a canvas grown by `margin` pixels on every side.
QImage shadow(const QImage& source, double sigma, const QColor& color, int margin);

// Every colour component moved by `amount` (−0.3 darkens by 30 % of full scale), the
// alpha kept: the brightness adjustment of a pressed tile.
QImage brightness(const QImage& source, double amount);

} // namespace image_effects
