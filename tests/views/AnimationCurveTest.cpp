// The spring and ease curves, and values that follow targets with them.
#include "views/animation/AnimatedValue.h"
#include "views/animation/EaseCurve.h"
#include "views/animation/SpringCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Samples progress every 0.0005 over three responses and keeps the largest value. With a response
// of 0.35 the scan runs to 1.05. Starting from 0 means a curve that never rose would report 0.
double peak(const SpringCurve& spring)
{
    double best = 0;
    for (double t = 0; t < 3 * spring.response; t += 0.0005)
        best = std::max(best, spring.progress(t));
    return best;
}

TEST(SpringCurve, StartsAtRestAndSettlesOnTheTarget)
{
    // Dampings on both sides of critical (1.0) and critical itself, since the motion takes a
    // different form in each case.
    for (const double damping : {0.5, 0.7, 0.86, 1.0, 1.5}) {
        const SpringCurve spring {0.4, damping};
        EXPECT_DOUBLE_EQ(spring.progress(0), 0) << damping;
        // From rest the speed grows by about (2π / 0.4)² ≈ 247 per second, so after 0.0001 it is
        // near 0.025, well inside the 0.1 allowed.
        EXPECT_NEAR(spring.at(0.0001, {1, 0}).velocity, 0, 0.1) << damping;
        EXPECT_NEAR(spring.progress(5), 1, 1e-6) << damping;
        const double settle = spring.settlingTime({1, 0}, 0.001);
        EXPECT_TRUE(SpringCurve::isSettled(spring.at(settle, {1, 0}), 0.001)) << damping;
        EXPECT_LT(settle, 4.0) << damping;
    }
}

TEST(SpringCurve, OvershootsByTheDampedOscillatorsAmountBelowCriticalDamping)
{
    for (const double damping : {0.5, 0.7, 0.86}) {
        const SpringCurve spring {0.35, damping};
        // The first overshoot of a damped oscillator released from rest: damping 0.5 gives about
        // 0.163, 0.86 only about 0.005. The formula divides by zero at damping 1, so critical and
        // stronger damping are checked separately below.
        const double expected = std::exp(-std::numbers::pi * damping / std::sqrt(1 - damping * damping));
        EXPECT_NEAR(peak(spring) - 1, expected, 1e-4) << damping;
    }
    EXPECT_LE(peak({0.35, 1.0}), 1.0 + 1e-9);
    EXPECT_LE(peak({0.35, 1.3}), 1.0 + 1e-9);
}

TEST(SpringCurve, TheResponseIsThePeriodOfTheUndampedSpring)
{
    // Without damping the motion is a pure cosine about the target: displacement 1 returns to 1
    // after a full response of 0.5 and stands at -1 after half of it.
    const SpringCurve spring {0.5, 0};
    EXPECT_NEAR(spring.at(0.5, {1, 0}).displacement, 1, 1e-9);
    EXPECT_NEAR(spring.at(0.25, {1, 0}).displacement, -1, 1e-9);
    // A quicker response reaches the same progress proportionally sooner.
    EXPECT_NEAR((SpringCurve {0.2, 0.8}.progress(0.1)), (SpringCurve {0.4, 0.8}.progress(0.2)), 1e-12);
}

TEST(SpringCurve, VelocityIsTheDerivativeOfDisplacement)
{
    for (const double damping : {0.6, 1.0, 1.4}) {
        const SpringCurve spring {0.3, damping};
        // Displacement and velocity both start non-zero, so the terms each contributes are checked
        // together.
        const SpringCurve::State start {2, -5};
        for (const double t : {0.01, 0.05, 0.13}) {
            const double h = 1e-6;
            // A central difference; the smallest t, 0.01, keeps t - h above zero.
            const double numeric = (spring.at(t + h, start).displacement - spring.at(t - h, start).displacement) / (2 * h);
            EXPECT_NEAR(spring.at(t, start).velocity, numeric, 1e-4) << damping << " at " << t;
        }
    }
}

TEST(EaseCurve, RunsFromZeroToOneWithTheRightShape)
{
    const EaseCurve in = EaseCurve::easeIn();
    const EaseCurve out = EaseCurve::easeOut();
    const EaseCurve both = EaseCurve::easeInOut();
    for (const EaseCurve& curve : {in, out, both}) {
        EXPECT_EQ(curve.progress(0), 0);
        EXPECT_EQ(curve.progress(1), 1);
        double previous = 0;
        for (double f = 0.01; f < 1; f += 0.01) {
            const double p = curve.progress(f);
            EXPECT_GE(p, previous - 1e-12);
            previous = p;
        }
    }
    EXPECT_LT(in.progress(0.25), 0.25);
    EXPECT_GT(out.progress(0.25), 0.25);
    EXPECT_NEAR(both.progress(0.5), 0.5, 1e-6);
    // Ease-in is ease-out turned half around: its progress at 0.3 is what ease-out still has left
    // at 0.7.
    EXPECT_NEAR(in.progress(0.3), 1 - out.progress(0.7), 1e-6);
}

TEST(AnimatedValue, TakesATargetWithoutACurveAtOnce)
{
    AnimatedValue value(0);
    value.setTarget(10, std::nullopt, 1.0);
    EXPECT_EQ(value.value(1.0), 10);
    EXPECT_FALSE(value.isAnimating(1.0));
}

TEST(AnimatedValue, FollowsASpringAndStaysContinuousWhenRetargeted)
{
    AnimatedValue value(0, 0.01);
    value.setTarget(100, AnimationCurve::spring(0.4, 0.8), 0);
    EXPECT_EQ(value.value(0), 0);
    const double midway = value.value(0.1);
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 100);
    const double speed = value.velocity(0.1);
    EXPECT_GT(speed, 0);

    // Turns back while still rising, so both position and speed must carry over at 0.1 for the
    // motion to have no jump.
    value.setTarget(-50, AnimationCurve::spring(0.4, 0.8), 0.1);
    EXPECT_NEAR(value.value(0.1), midway, 1e-9);
    EXPECT_NEAR(value.velocity(0.1), speed, 1e-6) << "a spring keeps its speed";
    EXPECT_TRUE(value.isAnimating(0.2));
    // Exact equality: once finished, the value is the target itself, with no remainder of the
    // spring.
    EXPECT_EQ(value.value(10), -50);
    EXPECT_FALSE(value.isAnimating(10));
}

TEST(AnimatedValue, EasesOverTheDurationFromWhereverItIs)
{
    AnimatedValue value(0);
    value.setTarget(1, AnimationCurve::easeOut(0.2), 5);
    // 5.05 is a quarter of the way through the 0.2 duration, where ease-out is already ahead of
    // linear progress.
    EXPECT_GT(value.value(5.05), 0.25);
    EXPECT_TRUE(value.isAnimating(5.19));
    EXPECT_EQ(value.value(5.2), 1);
    EXPECT_FALSE(value.isAnimating(5.2));

    value.setTarget(0, AnimationCurve::easeIn(0.4), 6);
    value.setTarget(0, AnimationCurve::spring(0.1, 1), 6.1); // the same target changes nothing
    // The ease that began at 6 still runs on its own clock, ending at 6.4.
    EXPECT_TRUE(value.isAnimating(6.3));
    EXPECT_EQ(value.value(6.4), 0);
}

TEST(AnimatedValue, AnUnchangedTargetNeverRestartsOrCutsARunningAnimation)
{
    AnimatedValue value(0, 0.01);
    value.setTarget(40, AnimationCurve::spring(0.5, 0.9), 0);
    const double at = value.value(0.1);
    // A missing curve would normally jump to the target, but 40 is already the target, so the
    // spring keeps running.
    value.setTarget(40, std::nullopt, 0.1);
    EXPECT_EQ(value.value(0.1), at);
    EXPECT_TRUE(value.isAnimating(0.1));
}

} // namespace
