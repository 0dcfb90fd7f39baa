/*
 * Paints a folder as a plate with small application pictures on it. The icon's size is first
 * turned into proportional measures, an index is then turned into a cell's corner, and rendering
 * combines the two, asking a callback for each picture.
 */
#include "views/FolderIcon.h"

#include "views/Painting.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

double FolderIcon::Geometry::miniatureX(std::size_t k) const
{
    // k % 3 is the column and k / 3 the row, so k = 5 lands in column 2 of row 1.
    return inset + margin + static_cast<double>(k % 3) * (miniature + gap);
}

double FolderIcon::Geometry::miniatureY(std::size_t k) const
{
    return inset + margin + static_cast<double>(k / 3) * (miniature + gap);
}

FolderIcon::Geometry FolderIcon::geometry(double size)
{
    Geometry g;
    g.plate = 0.82 * size;
    g.radius = 0.225 * g.plate;
    g.miniature = 0.28 * g.plate;
    g.gap = 0.02 * g.plate;
    // What three miniatures and two gaps leave over is split between both sides: at size 100 the
    // plate is 82, 9.84 is left and the margin is 4.92.
    g.margin = (g.plate - 3 * g.miniature - 2 * g.gap) / 2;
    g.inset = (size - g.plate) / 2;
    return g;
}

QPixmap FolderIcon::render(qreal dpr, const std::function<QPixmap(const std::string&, double)>& miniature) const
{
    // At least one pixel, because a null pixmap cannot be painted on.
    const int pixels = std::max(1, static_cast<int>(std::lround(size * dpr)));
    QPixmap picture(pixels, pixels);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);

    const Geometry g = geometry(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF plate(g.inset, g.inset, g.plate, g.plate);
    painter.fillPath(painting::continuousRoundedRect(plate, g.radius), painting::white(0.2));
    painting::strokeInside(painter, plate, g.radius, 1, painting::white(0.22));

    const std::size_t shown = std::min(folder.apps.size(), maxMiniatures);
    for (std::size_t k = 0; k < shown; ++k) {
        const QPixmap mini = miniature(folder.apps[k], g.miniature);
        const QSizeF logical = mini.deviceIndependentSize();
        // Centred in its cell, for icons that are not square.
        const QPointF origin(g.miniatureX(k) + (g.miniature - logical.width()) / 2,
                             g.miniatureY(k) + (g.miniature - logical.height()) / 2);
        painter.drawPixmap(origin, mini);
    }
    return picture;
}
