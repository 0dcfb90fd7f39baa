/*
 * Draws a round translucent button with a symbol in its middle. Entering and leaving with the
 * pointer switch a hover flag and ask for a repaint, which picks the brighter or dimmer fill;
 * clicks are limited to the circle itself.
 */
#include "views/GlassCircleButton.h"

#include "views/Painting.h"
#include "views/Symbols.h"

#include <QPainter>

GlassCircleButton::GlassCircleButton(std::string systemName, QWidget* parent)
    : QAbstractButton(parent), m_systemName(std::move(systemName))
{
    setFixedSize(diameter, diameter);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::ArrowCursor);
}

void GlassCircleButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, 0, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(painting::white(m_hovering ? 0.28 : 0.18));
    painter.drawEllipse(circle);
    painting::strokeInside(painter, circle, -1, 1, painting::white(0.15));
    symbols::draw(painter, m_systemName, circle.center(), 17, Qt::white);
}

bool GlassCircleButton::hitButton(const QPoint& position) const
{
    // Measures from the circle's centre to the middle of the clicked pixel. Comparing squares
    // avoids a root, and the square widget's corners do not count as hits.
    const QPointF d = QPointF(position) + QPointF(0.5, 0.5) - QPointF(diameter / 2.0, diameter / 2.0);
    return d.x() * d.x() + d.y() * d.y() <= (diameter / 2.0) * (diameter / 2.0);
}

void GlassCircleButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GlassCircleButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}
