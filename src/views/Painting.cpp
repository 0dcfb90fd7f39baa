#include "views/Painting.h"

#include <QGuiApplication>

#include <algorithm>

namespace painting {

QFont systemFont(double pointSize, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    // Points here are device-independent pixels; Qt's points are 1/72 inch at the
    // 96 dpi that widgets and images assume.
    font.setPointSizeF(pointSize * 72.0 / 96.0);
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

QPainterPath continuousRoundedRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    if (rect.isEmpty())
        return path;
    // The corner bends over 1.528665 × radius of each side.
    const double limit = std::min(rect.width(), rect.height()) / 2 / 1.52866483;
    const double r = std::clamp(radius, 0.0, limit);
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    const double l = rect.left();
    const double t = rect.top();
    const double ri = rect.right();
    const double b = rect.bottom();
    // Each corner is given in units of r from its own corner point, along the side and
    // across it; (a, c) means a·r along the side toward the corner's start, c·r inward.
    const auto topRight = [&](double x, double y) { return QPointF(ri - x * r, t + y * r); };
    const auto bottomRight = [&](double x, double y) { return QPointF(ri - y * r, b - x * r); };
    const auto bottomLeft = [&](double x, double y) { return QPointF(l + x * r, b - y * r); };
    const auto topLeft = [&](double x, double y) { return QPointF(l + y * r, t + x * r); };
    const auto corner = [&](const auto& at) {
        path.lineTo(at(1.52866483, 0));
        path.cubicTo(at(1.08849323, 0), at(0.86840689, 0), at(0.66993427, 0.06549600));
        path.cubicTo(at(0.43149399, 0.12778336), at(0.12778336, 0.43149399), at(0.06549600, 0.66993427));
        path.cubicTo(at(0, 0.86840689), at(0, 1.08849323), at(0, 1.52866483));
    };
    path.moveTo(l + 1.52866483 * r, t);
    corner(topRight);
    corner(bottomRight);
    corner(bottomLeft);
    corner(topLeft);
    path.closeSubpath();
    return path;
}

QPainterPath capsule(const QRectF& rect)
{
    QPainterPath path;
    const double r = std::min(rect.width(), rect.height()) / 2;
    path.addRoundedRect(rect, r, r);
    return path;
}

void strokeInside(QPainter& painter, const QRectF& rect, double radius, double width, const QColor& color)
{
    const double half = width / 2;
    const QRectF inner = rect.adjusted(half, half, -half, -half);
    const QPainterPath path = radius < 0 ? capsule(inner) : continuousRoundedRect(inner, std::max(radius - half, 0.0));
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(color, width));
    painter.drawPath(path);
    painter.restore();
}

} // namespace painting
