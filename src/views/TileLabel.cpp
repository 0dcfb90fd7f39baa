#include "views/TileLabel.h"

#include "views/ImageEffects.h"
#include "views/Painting.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace TileLabel {

QPixmap render(const std::string& text, double fontSize, QSizeF frame, double margin, qreal dpr)
{
    const QSize pixels(static_cast<int>(std::ceil((frame.width() + 2 * margin) * dpr)),
                       static_cast<int>(std::ceil((frame.height() + 2 * margin) * dpr)));
    QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(dpr);
    canvas.fill(Qt::transparent);

    const QFont font = painting::systemFont(fontSize, QFont::Medium);
    const QFontMetricsF metrics(font, &canvas);
    const QString shown = metrics.elidedText(QString::fromStdString(text), Qt::ElideRight, frame.width());
    const double baseline = margin + (frame.height() - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
    const double x = margin + (frame.width() - metrics.horizontalAdvance(shown)) / 2;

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
