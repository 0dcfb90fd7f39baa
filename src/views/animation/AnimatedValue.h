#pragma once

#include "platform/AnimationCurve.h"

#include <optional>

// One presented number (a position, an opacity, a scale) that follows its target.
// A new target given with a curve is reached along that curve from wherever the value
// is at that moment: a spring keeps the current speed, so retargeting mid-flight stays
// smooth; an ease curve starts afresh from the current value. A new target given
// without a curve is taken at once. Time is passed in, in seconds, so the value is a
// pure function of it and tests can step it.
class AnimatedValue {
public:
    // `tolerance` is the distance, in the value's unit, below which a spring counts as
    // at rest (a hundredth of a point for positions, a thousandth for opacities).
    explicit AnimatedValue(double value = 0, double tolerance = 0.001);

    // Aims at `target`. A target equal to the current one changes nothing, so a running
    // animation survives unrelated redraws.
    void setTarget(double target, const std::optional<AnimationCurve>& curve, double now);
    // Stops any animation and shows `value` from now on.
    void jumpTo(double value);

    double value(double now) const;
    double velocity(double now) const;
    double target() const { return m_target; }
    // Whether frames are still needed at `now`. Once false it stays false until the
    // next animated target.
    bool isAnimating(double now) const;
    // Forgets a finished animation, so later reads are plain.
    void settle(double now);

private:
    double m_target;
    double m_tolerance;
    std::optional<AnimationCurve> m_curve; // only while animating
    double m_start = 0;                     // time the current segment began
    double m_end = 0;                       // time it is over at the latest
    double m_from = 0;                      // ease: value at the start
    double m_displacement = 0;              // spring: value minus target at the start
    double m_initialVelocity = 0;           // spring: velocity at the start
};

// A point made of two animated coordinates that always move together.
struct AnimatedPoint {
    AnimatedValue x;
    AnimatedValue y;

    explicit AnimatedPoint(double x0 = 0, double y0 = 0, double tolerance = 0.01) : x(x0, tolerance), y(y0, tolerance) { }

    void setTarget(double tx, double ty, const std::optional<AnimationCurve>& curve, double now)
    {
        x.setTarget(tx, curve, now);
        y.setTarget(ty, curve, now);
    }
    void jumpTo(double tx, double ty)
    {
        x.jumpTo(tx);
        y.jumpTo(ty);
    }
    bool isAnimating(double now) const { return x.isAnimating(now) || y.isAnimating(now); }
    void settle(double now)
    {
        x.settle(now);
        y.settle(now);
    }
};
