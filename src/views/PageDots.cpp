/*
 * Draws one dot per page in a row of equal squares and turns a click on a square into a call to
 * m_onSelect. The mouse handlers leave m_current alone, so the highlight moves only once setPages
 * gets the new page. Painting and hit testing must use the same pitch, square plus spacing.
 */
#include "views/PageDots.h"

#include "views/Painting.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

PageDots::PageDots(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

QSize PageDots::rowSize(long long count)
{
    if (count < 1)
        return {0, square};
    return {static_cast<int>(square * count + spacing * (count - 1)), square};
}

void PageDots::select(long long page) const
{
    if (page >= 0 && page < m_count && m_count >= 2 && m_onSelect)
        m_onSelect(page);
}

void PageDots::setPages(long long count, long long current)
{
    if (count == m_count && current == m_current)
        return;
    m_count = count;
    m_current = current;
    // A count below one still reserves one square.
    const QSize size = rowSize(std::max(count, 1LL));
    setFixedSize(size);
    update();
}

long long PageDots::pageAt(QPointF position) const
{
    // Negative x is refused here because the cast below truncates -0.5 to index 0.
    if (m_count < 2 || position.y() < 0 || position.y() >= square || position.x() < 0)
        return -1;
    const int pitch = square + spacing;
    const auto index = static_cast<long long>(position.x()) / pitch;
    // With square 20 and spacing 4, x = 45 gives index 1 and 21 within: a gap, so no page.
    const double within = position.x() - static_cast<double>(index * pitch);
    if (index >= m_count || within >= square)
        return -1;
    return index;
}

void PageDots::paintEvent(QPaintEvent*)
{
    if (m_count < 2)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double inset = (square - dot) / 2.0;
    for (long long i = 0; i < m_count; ++i) {
        painter.setBrush(painting::white(i == m_current ? 0.95 : 0.35));
        const double x = static_cast<double>(i * (square + spacing)) + inset;
        painter.drawEllipse(QRectF(x, inset, dot, dot));
    }
}

void PageDots::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton ? pageAt(event->position()) : -1;
    // Qt passes an ignored press on to the parent widget.
    event->setAccepted(m_pressed >= 0);
}

void PageDots::mouseReleaseEvent(QMouseEvent* event)
{
    const long long page = pageAt(event->position());
    if (event->button() == Qt::LeftButton && page >= 0 && page == m_pressed && m_onSelect)
        m_onSelect(page);
    m_pressed = -1;
}
