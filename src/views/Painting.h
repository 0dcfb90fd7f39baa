#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>

// Drawing vocabulary shared by the views: the system font at a size in points (one
// point is one device-independent pixel), white and black at an opacity, and the
// rounded rectangle with continuous corners whose curvature eases into the sides
// instead of meeting them with a kink.
namespace painting {

QFont systemFont(double pointSize, QFont::Weight weight = QFont::Normal);

inline QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, static_cast<float>(opacity));
}

inline QColor black(double opacity)
{
    return QColor::fromRgbF(0, 0, 0, static_cast<float>(opacity));
}

QPainterPath continuousRoundedRect(const QRectF& rect, double radius);
QPainterPath capsule(const QRectF& rect);

// A border of `width` drawn inside the edge of a rounded rectangle (or a capsule when
// `radius` is negative), so that it never spills over neighbours.
void strokeInside(QPainter& painter, const QRectF& rect, double radius, double width, const QColor& color);

} // namespace painting
