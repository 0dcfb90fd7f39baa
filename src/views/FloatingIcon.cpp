/*
 * Keeps a copy of the dragged icon travelling with the pointer. An update reads the model's drag
 * and either drops everything or moves an animated centre and remakes the pictures when needed.
 * Painting and bounds then read that same state for a given moment, so both agree on where the
 * icon is.
 */
#include "views/FloatingIcon.h"

#include "model/LauncherModel.h"
#include "views/Painting.h"
#include "views/PictureCache.h"

#include <cmath>

void FloatingIcon::update(const LauncherModel& model, const std::optional<AnimationCurve>& curve, double now,
                          qreal dpr, PictureCache& pictures)
{
    const auto& drag = model.drag();
    if (!drag) {
        m_drag.reset();
        m_lifted = m_resting = m_shadow = QPixmap();
        return;
    }
    const Point location = model.tracker().location();
    const double x = location.x - drag->grabOffset.width;
    const double y = location.y - drag->grabOffset.height;
    const GridMetrics metrics = model.metrics();
    // Must be worked out before m_drag and m_metrics are overwritten below. forgetArt relies on
    // the metrics part, since emptied metrics no longer match the model's.
    const bool fresh = !m_drag || m_drag->id != drag->id || !(m_drag->item == drag->item) || !(m_metrics == metrics);
    // A new drag starts right at the pointer instead of gliding in from where the last one ended.
    if (!m_drag)
        m_center.jumpTo(x, y);
    else
        m_center.setTarget(x, y, curve, now);
    m_drag = drag;
    m_metrics = metrics;
    if (fresh) {
        const double size = metrics.iconSize();
        m_lifted = pictures.itemIcon(drag->item, size * liftScale, dpr);
        m_resting = pictures.itemIcon(drag->item, size, dpr);
        // 12 * 1.5 + 6 gives 24 points.
        m_shadowMargin = std::ceil(shadowRadius * 1.5 + shadowOffset);
        m_shadow = pictures.shadow(m_lifted, shadowRadius, painting::black(shadowOpacity), m_shadowMargin);
    }
}

QRectF FloatingIcon::bounds(double now) const
{
    if (!m_drag)
        return {};
    const double half = m_metrics.iconSize() * liftScale / 2 + m_shadowMargin + 2;
    const QPointF c(m_center.x.value(now), m_center.y.value(now));
    // Only the height grows by shadowOffset, because the shadow is drawn that much lower.
    return {c.x() - half, c.y() - half, 2 * half, 2 * half + shadowOffset};
}

void FloatingIcon::paint(QPainter& painter, double now) const
{
    if (!m_drag)
        return;
    const QPointF c(m_center.x.value(now), m_center.y.value(now));
    const auto topLeft = [&](const QPixmap& picture, QPointF center) {
        const QSizeF size = picture.deviceIndependentSize();
        return QPointF(std::round(center.x() - size.width() / 2), std::round(center.y() - size.height() / 2));
    };
    if (m_drag->dropping) {
        painter.drawPixmap(topLeft(m_resting, c), m_resting);
        return;
    }
    painter.drawPixmap(topLeft(m_shadow, c + QPointF(0, shadowOffset)), m_shadow);
    painter.drawPixmap(topLeft(m_lifted, c), m_lifted);
}
