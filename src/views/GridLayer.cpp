#include "views/GridLayer.h"

#include "model/LauncherModel.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

Point point(QPointF p)
{
    return {p.x(), p.y()};
}

} // namespace

GridLayer::GridLayer(LauncherModel& model, Painter painter, QWidget* parent)
    : QWidget(parent), m_model(model), m_painter(std::move(painter))
{
    setObjectName(QStringLiteral("gridLayer"));
    // The search field keeps the keyboard while tiles are clicked.
    setFocusPolicy(Qt::NoFocus);
}

void GridLayer::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    m_painter(painter, event->rect());
}

void GridLayer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press while the last gesture seems to go on means its release never came (the
    // window hid under it): that gesture is over, and this press starts the next.
    if (followsGesture())
        m_model.cancelGesture();
    m_tracking = true;
    m_start = event->position();
    m_model.pointerChanged(PointerGesture::from(point(m_start), point(m_start)));
}

void GridLayer::mouseMoveEvent(QMouseEvent* event)
{
    if (!followsGesture())
        return;
    m_model.pointerChanged(PointerGesture::from(point(m_start), point(event->position())));
}

void GridLayer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !followsGesture())
        return;
    m_tracking = false;
    m_model.pointerEnded(PointerGesture::from(point(m_start), point(event->position())));
}

bool GridLayer::followsGesture()
{
    // The model cancels a gesture the launcher hid under; the moves and the release of
    // that press, which may still arrive while the window fades, belong to nothing.
    if (m_tracking && !m_model.gestureInProgress())
        m_tracking = false;
    return m_tracking;
}
