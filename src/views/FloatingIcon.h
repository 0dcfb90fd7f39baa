#pragma once

#include "model/DragInfo.h"
#include "model/GridMetrics.h"
#include "platform/AnimationCurve.h"
#include "views/animation/AnimatedValue.h"

#include <QPainter>
#include <QPixmap>
#include <QRectF>

#include <optional>

class LauncherModel;
class PictureCache;

// The copy of the dragged icon that follows the pointer above everything else in the
// grid layer: the main grid's icon size, lifted (scale 1.1 with a soft shadow) while
// dragged, flat while the drop settles, centred at the tracker's location minus the
// offset at which it was grabbed. It takes no part in hit testing.
class FloatingIcon {
public:
    // Follows the model's drag and its tracker.
    void update(const LauncherModel& model, const std::optional<AnimationCurve>& curve, double now, qreal dpr,
                PictureCache& pictures);

    void paint(QPainter& painter, double now) const;
    // What a frame at `now` touches, for repainting only that.
    QRectF bounds(double now) const;
    bool isShown() const { return m_drag.has_value(); }
    // The next update makes the pictures again.
    void forgetArt() { m_metrics = {}; }
    bool isAnimating(double now) const { return m_center.isAnimating(now); }
    void settle(double now) { m_center.settle(now); }

    static constexpr double liftScale = 1.1;
    static constexpr double shadowRadius = 12;
    static constexpr double shadowOpacity = 0.35;
    static constexpr double shadowOffset = 6;

private:
    std::optional<DragInfo> m_drag;
    GridMetrics m_metrics;
    AnimatedPoint m_center;
    QPixmap m_lifted;  // at 1.1 × the icon size
    QPixmap m_resting; // at the icon size
    QPixmap m_shadow;  // of the lifted picture, with a margin
    double m_shadowMargin = 0;
};
