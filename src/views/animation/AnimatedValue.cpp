/*
 * Computes a number in motion from the time it is asked about, without stepping any state per
 * frame. setTarget() records a segment: its curve, start, latest end and starting conditions.
 * value(), velocity() and isAnimating() then evaluate that segment with SpringCurve or EaseCurve.
 * Without a curve, or from m_end on, the value is simply the target. Times passed in must come
 * from the same clock, as they are compared with the stored ones.
 */
#include "views/animation/AnimatedValue.h"

#include "views/animation/EaseCurve.h"
#include "views/animation/SpringCurve.h"

#include <cmath>

namespace {

SpringCurve springOf(const AnimationCurve& curve)
{
    return {curve.response, curve.dampingFraction};
}

EaseCurve easeOf(const AnimationCurve& curve)
{
    switch (curve.kind) {
    case AnimationCurve::Kind::easeIn: return EaseCurve::easeIn();
    case AnimationCurve::Kind::easeOut: return EaseCurve::easeOut();
    case AnimationCurve::Kind::easeInOut: return EaseCurve::easeInOut();
    case AnimationCurve::Kind::spring: break;
    }
    // Reached for a spring, which callers handle before they ask for an ease curve.
    return EaseCurve::easeInOut();
}

bool isInstant(const AnimationCurve& curve)
{
    // Catching a duration of zero here also keeps value() from dividing by it.
    return curve.kind == AnimationCurve::Kind::spring ? curve.response <= 0 : curve.duration <= 0;
}

} // namespace

AnimatedValue::AnimatedValue(double value, double tolerance) : m_target(value), m_tolerance(tolerance) { }

void AnimatedValue::setTarget(double target, const std::optional<AnimationCurve>& curve, double now)
{
    // This comes before the look at the curve, so repeating the target without a curve does not
    // cut a running animation short; jumpTo() does.
    if (target == m_target)
        return;
    if (!curve || isInstant(*curve)) {
        jumpTo(target);
        return;
    }
    // Both must be read before the members below change, because they are computed from the old
    // target, curve and start.
    const double current = value(now);
    const double speed = velocity(now);
    m_target = target;
    m_curve = curve;
    m_start = now;
    if (curve->kind == AnimationCurve::Kind::spring) {
        // Going from 30 to a new target of 100 gives -70, so at time zero value() returns 100 - 70
        // = 30 and the motion starts without a jump.
        m_displacement = current - target;
        m_initialVelocity = speed;
        m_end = now + springOf(*curve).settlingTime({m_displacement, m_initialVelocity}, m_tolerance);
    } else {
        m_from = current;
        m_end = now + curve->duration;
    }
}

void AnimatedValue::jumpTo(double value)
{
    m_target = value;
    m_curve.reset();
}

double AnimatedValue::value(double now) const
{
    if (!m_curve || now >= m_end)
        return m_target;
    const double t = now - m_start;
    if (m_curve->kind == AnimationCurve::Kind::spring) {
        const auto state = springOf(*m_curve).at(t, {m_displacement, m_initialVelocity});
        // At rest means exactly on the target, so still pictures are pixel-exact.
        return SpringCurve::isSettled(state, m_tolerance) ? m_target : m_target + state.displacement;
    }
    return m_from + (m_target - m_from) * easeOf(*m_curve).progress(t / m_curve->duration);
}

double AnimatedValue::velocity(double now) const
{
    if (!m_curve || now >= m_end)
        return 0;
    const double t = now - m_start;
    if (m_curve->kind == AnimationCurve::Kind::spring)
        return springOf(*m_curve).at(t, {m_displacement, m_initialVelocity}).velocity;
    // Ease curves have no closed-form speed worth keeping; a central difference is
    // plenty for handing the motion over to a spring.
    constexpr double h = 1e-4;
    return (value(now + h) - value(now - h)) / (2 * h);
}

bool AnimatedValue::isAnimating(double now) const
{
    if (!m_curve || now >= m_end)
        return false;
    if (m_curve->kind != AnimationCurve::Kind::spring)
        return true;
    // A spring may come to rest before m_end, which is just an upper limit, so frames can stop
    // earlier.
    const auto state = springOf(*m_curve).at(now - m_start, {m_displacement, m_initialVelocity});
    return !SpringCurve::isSettled(state, m_tolerance);
}

void AnimatedValue::settle(double now)
{
    // value() already returns the target at this point, so dropping the curve does not move
    // anything.
    if (m_curve && !isAnimating(now))
        m_curve.reset();
}
