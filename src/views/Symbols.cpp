/*
 * Draws each symbol from lines, ellipses and paths placed around a centre, with every measure a
 * fraction of the given size. One stroke width and a round pen are set up first, then the name
 * picks the shape. The painter's state is saved before and restored after, also for a name that
 * matches nothing.
 */
#include "views/Symbols.h"

#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>

namespace {

// Round caps reach half the pen's width beyond each end of a line, so strokes come out slightly
// longer than their coordinates.
QPen strokePen(const QColor& color, double width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace

namespace symbols {

void draw(QPainter& painter, std::string_view name, QPointF c, double size, const QColor& color, Weight weight)
{
    // At size 15 this is 1.575 for medium and 1.275 for regular.
    const double stroke = size * (weight == Weight::medium ? 0.105 : 0.085);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(strokePen(color, stroke));

    if (name == "line.3.horizontal") {
        const double half = size * 0.5;
        for (const double dy : {-0.33, 0.0, 0.33})
            painter.drawLine(QPointF(c.x() - half, c.y() + dy * size), QPointF(c.x() + half, c.y() + dy * size));
    } else if (name == "plus") {
        const double half = size * 0.46;
        painter.drawLine(QPointF(c.x() - half, c.y()), QPointF(c.x() + half, c.y()));
        painter.drawLine(QPointF(c.x(), c.y() - half), QPointF(c.x(), c.y() + half));
    } else if (name == "magnifyingglass") {
        const double r = size * 0.34;
        // The lens sits up and to the left of the centre to leave room for the handle at the lower
        // right.
        const QPointF lens(c.x() - size * 0.09, c.y() - size * 0.09);
        painter.drawEllipse(lens, r, r);
        // The cosine of 45 degrees: lens + r × k is the point of the circle where the handle meets
        // it.
        const double k = 1 / std::sqrt(2.0);
        painter.drawLine(QPointF(lens.x() + r * k + stroke * 0.3, lens.y() + r * k + stroke * 0.3),
                         QPointF(c.x() + size * 0.45, c.y() + size * 0.45));
    } else if (name == "xmark.circle.fill") {
        // A filled disc with the cross cut out of it, so whatever lies behind shows through.
        const double r = size * 0.5;
        QPainterPath disc;
        disc.addEllipse(c, r, r);
        QPainterPath cross;
        const double arm = r * 0.42;
        cross.moveTo(c.x() - arm, c.y() - arm);
        cross.lineTo(c.x() + arm, c.y() + arm);
        cross.moveTo(c.x() + arm, c.y() - arm);
        cross.lineTo(c.x() - arm, c.y() + arm);
        // The cross is only bare lines without area; the stroker turns them into an outline that
        // can be subtracted from the disc.
        QPainterPathStroker stroker;
        stroker.setWidth(size * 0.12);
        stroker.setCapStyle(Qt::RoundCap);
        // Fill only, since the pen set above would widen the disc and narrow the cross.
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(disc.subtracted(stroker.createStroke(cross)));
    } else if (name == "globe") {
        // Half a stroke less, so that the outer edge of the line, not its middle, lies at size /
        // 2.
        const double r = size * 0.5 - stroke / 2;
        painter.drawEllipse(c, r, r);
        painter.drawEllipse(c, r * 0.42, r);
        painter.drawLine(QPointF(c.x(), c.y() - r), QPointF(c.x(), c.y() + r));
        painter.drawLine(QPointF(c.x() - r, c.y()), QPointF(c.x() + r, c.y()));
        const double h = r * 0.5;
        // Half the chord at height h, by Pythagoras: about 0.866 × r, so both parallels end on the
        // circle.
        const double w = std::sqrt(r * r - h * h);
        painter.drawLine(QPointF(c.x() - w, c.y() - h), QPointF(c.x() + w, c.y() - h));
        painter.drawLine(QPointF(c.x() - w, c.y() + h), QPointF(c.x() + w, c.y() + h));
    }
    painter.restore();
}

} // namespace symbols
