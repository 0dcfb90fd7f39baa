#pragma once

#include <QColor>
#include <QImage>

// The few pixel operations the views need, done once when a picture is prepared and
// never while a frame is painted.
namespace image_effects {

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
