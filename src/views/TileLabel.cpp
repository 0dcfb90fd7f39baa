#include "views/TileLabel.h"

#include "graphics/ImageEffects.h"
#include "views/TileNameFont.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace TileLabel {

QPixmap render(const std::string& text, double fontSize, QSizeF frame, double margin, qreal dpr)
{
    const QFont font = TileNameFont::shared().font(fontSize);
    // Measured on a picture, as it is drawn: the screen may assume another resolution.
    QImage measuring(1, 1, QImage::Format_ARGB32_Premultiplied);
    const QFontMetricsF metrics(font, &measuring);
    const QString shown = metrics.elidedText(QString::fromStdString(text), Qt::ElideRight, frame.width());
    // Only as wide as the name: most names are far shorter than their frame, and every
    // transparent pixel would be kept and blended in every frame all the same.
    const double advance = metrics.horizontalAdvance(shown);
    const QSize pixels(static_cast<int>(std::ceil((std::min(advance, frame.width()) + 2 * margin) * dpr)),
                       static_cast<int>(std::ceil((frame.height() + 2 * margin) * dpr)));
    QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(dpr);
    canvas.fill(Qt::transparent);

    const double baseline = margin + (frame.height() - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
    const double x = (pixels.width() / dpr - advance) / 2;

    QImage shade = canvas;
    {
        QPainter painter(&shade);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(x, baseline + 1), shown);
    }
    // A shadow radius of 2 points is a blur of one point standard deviation.
    image_effects::blur(shade, 1.0 * dpr);
    shade.setDevicePixelRatio(dpr);

    QPainter painter(&canvas);
    painter.setOpacity(0.45);
    painter.drawImage(QPointF(0, 0), shade);
    painter.setOpacity(1);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(x, baseline), shown);
    painter.end();
    return QPixmap::fromImage(canvas);
}

} // namespace TileLabel
