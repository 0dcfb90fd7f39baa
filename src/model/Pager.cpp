/*
 * Turns scroll events into steps for a paged area and leaves the page itself to the caller.
 * Precise events add up in the shared tracking, giving follow steps while the fingers move and one
 * settle step when they lift; other events settle at once, held back only by the time of the last
 * turn. A settle page can lie one outside the area, which clamped() corrects.
 */
#include "model/Pager.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr double swipeThreshold = 90;         // horizontal points to turn a page
constexpr double verticalSwipeThreshold = 60; // vertical points to turn a page
constexpr double edgeResistance = 0.25;       // beyond the first and last page
constexpr double wheelDeadZone = 0.5;
constexpr auto wheelInterval = std::chrono::milliseconds(300);

} // namespace

long long Pager::clamped(long long page, long long pageCount)
{
    // The inner max keeps the upper bound at 0 for an area without pages; std::clamp is undefined
    // when its upper bound is below the lower one.
    return std::clamp(page, 0LL, std::max(pageCount, 1LL) - 1);
}

Pager::Step Pager::handleScroll(const ScrollEvent& event, long long current, long long count, MonotonicTime now,
                                ScrollTracking& tracking)
{
    if (event.hasPreciseScrollingDeltas) {
        if (event.momentumPhase != ScrollEvent::none)
            return Step::none();
        if (event.phase & (ScrollEvent::began | ScrollEvent::mayBegin)) {
            tracking.swipe = {0, 0};
            return Step::none();
        }
        if (event.phase & ScrollEvent::changed) {
            tracking.swipe.width += event.scrollingDeltaX;
            tracking.swipe.height += event.scrollingDeltaY;
            // A mainly vertical swipe does not pull the page sideways, and the zero also takes
            // back any offset an earlier event gave.
            if (std::abs(tracking.swipe.width) < std::abs(tracking.swipe.height))
                return Step::follow(0);
            double offset = tracking.swipe.width;
            // Only the offset shown is damped: 100 points to the right on page 0 show as 25, while
            // the tracked swipe stays at 100.
            if ((current == 0 && offset > 0) || (current == count - 1 && offset < 0))
                offset *= edgeResistance;
            return Step::follow(offset);
        }
        if (event.phase & (ScrollEvent::ended | ScrollEvent::cancelled)) {
            const double x = tracking.swipe.width;
            const double y = tracking.swipe.height;
            long long target = current;
            // The longer axis decides, a tie counting as horizontal. From page 2, a swipe of
            // (-120, 30) settles on 3, and one of (-90, 0) stays on 2 because the threshold must
            // be exceeded.
            if (std::abs(x) >= std::abs(y)) {
                if (x < -swipeThreshold)
                    target = current + 1;
                else if (x > swipeThreshold)
                    target = current - 1;
            } else if (std::abs(y) > verticalSwipeThreshold) {
                target = y < 0 ? current + 1 : current - 1;
            }
            tracking.swipe = {0, 0};
            return Step::settle(target);
        }
        return Step::none();
    }

    const double delta = std::abs(event.scrollingDeltaY) >= std::abs(event.scrollingDeltaX) ? event.scrollingDeltaY
                                                                                             : event.scrollingDeltaX;
    if (std::abs(delta) <= wheelDeadZone)
        return Step::none();
    // Measured on the monotonic clock: a wall clock set back would otherwise hold the
    // wheel still until it caught up.
    if (tracking.lastWheelPage && now - *tracking.lastWheelPage <= wheelInterval)
        return Step::none();
    tracking.lastWheelPage = now;
    return Step::settle(delta < 0 ? current + 1 : current - 1);
}
