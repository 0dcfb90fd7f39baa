/*
 * Checks how Qt wheel events become the scroll events the shell works with. Each case builds one
 * event and compares the result field by field.
 */
#include "shell/WheelScroll.h"

#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    QPoint pixelDelta;
    QPoint angleDelta;
    Qt::ScrollPhase phase;
    // The values stand in this order: precise or not, phase, momentum phase, then the horizontal
    // and vertical distance.
    ScrollEvent expected;
};

TEST(WheelScroll, MapsTouchpadPhasesAndWheelNotches)
{
    // Without a phase the angle counts and 120 is one notch: -240 gives -2 and 15 gives 0.125,
    // while the pixel distance of 3 is ignored. With a phase the pixel distance is taken as it is,
    // and coasting fills the momentum phase instead of the phase.
    const std::vector<Case> cases {
        {"a notch towards the user shows the next page", {}, {0, -120}, Qt::NoScrollPhase, {false, 0, 0, 0, -1}},
        {"a tilt to the right", {}, {-240, 0}, Qt::NoScrollPhase, {false, 0, 0, -2, 0}},
        {"a high-resolution wheel step", {0, 3}, {0, 15}, Qt::NoScrollPhase, {false, 0, 0, 0, 0.125}},
        {"fingers land", {}, {}, Qt::ScrollBegin, {true, ScrollEvent::began, 0, 0, 0}},
        {"fingers move left", {-14, 2}, {-28, 4}, Qt::ScrollUpdate, {true, ScrollEvent::changed, 0, -14, 2}},
        {"fingers lift", {}, {}, Qt::ScrollEnd, {true, ScrollEvent::ended, 0, 0, 0}},
        {"coasting", {-30, 0}, {-60, 0}, Qt::ScrollMomentum, {true, 0, ScrollEvent::changed, -30, 0}},
    };
    for (const auto& c : cases) {
        const QWheelEvent event({10, 10}, {10, 10}, c.pixelDelta, c.angleDelta, Qt::NoButton, Qt::NoModifier, c.phase,
                                false);
        const ScrollEvent got = scrollEventFrom(event);
        EXPECT_EQ(got.hasPreciseScrollingDeltas, c.expected.hasPreciseScrollingDeltas) << c.what;
        EXPECT_EQ(got.phase, c.expected.phase) << c.what;
        EXPECT_EQ(got.momentumPhase, c.expected.momentumPhase) << c.what;
        EXPECT_DOUBLE_EQ(got.scrollingDeltaX, c.expected.scrollingDeltaX) << c.what;
        EXPECT_DOUBLE_EQ(got.scrollingDeltaY, c.expected.scrollingDeltaY) << c.what;
    }
}

} // namespace
