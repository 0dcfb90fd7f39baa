// Turning pages: the settle animation and the interpretation of scroll events.
#include "model/LauncherModel.h"

#include "platform/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

const AnimationCurve settleSpring = AnimationCurve::spring(0.42, 0.86, 0);

constexpr double swipeThreshold = 90;          // horizontal points to turn a page
constexpr double verticalSwipeThreshold = 60;  // vertical points to turn a page
constexpr double edgeResistance = 0.25;        // beyond the first and last page
constexpr double wheelDeadZone = 0.5;
// The shortest time between two page turns by a wheel without precise deltas.
constexpr auto wheelInterval = std::chrono::milliseconds(300);

} // namespace

void LauncherModel::goToPage(long long target)
{
    const long long count = pageCount(displayedItems());
    // count is at least 1, so the range is never empty. A turn beyond the last page ends on the
    // last page and just settles its offset.
    const long long page = std::min(std::max(target, 0LL), count - 1);
    withAnimation(settleSpring, [&] {
        setPage(page);
        setScrollOffset(0);
    });
}

// Precise deltas are summed over a gesture: the page follows them, and the turn is decided when
// the gesture ends. Other wheels have no such phases, so each event may turn a page at once,
// limited by wheelInterval.
void LauncherModel::handleScroll(const ScrollEvent& event)
{
    if (m_drag || m_size.width <= 0)
        return;

    const bool inFolder = m_openFolderID.has_value();
    long long current = m_page;
    long long count = 1;
    if (!inFolder) {
        count = pageCount(displayedItems());
    } else {
        const auto open = folder(m_openFolderID);
        if (!open)
            return;
        const FolderMetrics fm(static_cast<long long>(open->apps.size()), metrics());
        count = fm.pageCount;
        // A folder of one page does not even follow the fingers.
        if (count <= 1)
            return;
        // The stored folder page may lie beyond the pages the folder has now.
        current = std::min(std::max(m_folderPage, 0LL), count - 1);
    }
    const auto setOffset = [&](double offset) {
        if (inFolder)
            setFolderScrollOffset(offset);
        else
            setScrollOffset(offset);
    };
    const auto turn = [&](long long target) {
        if (inFolder)
            goToFolderPage(target);
        else
            goToPage(target);
    };

    if (event.hasPreciseScrollingDeltas) {
        // The turn was decided when the fingers lifted. Momentum coming after that would push the
        // settled page away again.
        if (event.momentumPhase != ScrollEvent::none)
            return;
        // The phase is a set of bits, so it is tested with a mask. Each gesture starts its sum
        // from zero.
        if (event.phase & (ScrollEvent::began | ScrollEvent::mayBegin)) {
            m_scrollAccum = {0, 0};
            return;
        }
        if (event.phase & ScrollEvent::changed) {
            m_scrollAccum.width += event.scrollingDeltaX;
            m_scrollAccum.height += event.scrollingDeltaY;
            if (std::abs(m_scrollAccum.width) >= std::abs(m_scrollAccum.height)) {
                double offset = m_scrollAccum.width;
                // At either end the page follows at a quarter of the distance: 100 points move it
                // 25. Only the shown offset is damped; the sum that decides the turn is not.
                if ((current == 0 && offset > 0) || (current == count - 1 && offset < 0))
                    offset *= edgeResistance;
                setOffset(offset);
            } else {
                // A mostly vertical gesture shows no movement until it ends. This also takes back
                // an offset from when it was still mostly horizontal.
                setOffset(0);
            }
            return;
        }
        if (event.phase & (ScrollEvent::ended | ScrollEvent::cancelled)) {
            const double x = m_scrollAccum.width;
            const double y = m_scrollAccum.height;
            long long target = current;
            // The larger direction decides, and a tie counts as horizontal. A sum of (-120, 30)
            // turns to the next page; (-80, 30) stays below 90 and keeps the current one.
            if (std::abs(x) >= std::abs(y)) {
                if (x < -swipeThreshold)
                    target = current + 1;
                else if (x > swipeThreshold)
                    target = current - 1;
            } else if (std::abs(y) > verticalSwipeThreshold) {
                target = y < 0 ? current + 1 : current - 1;
            }
            m_scrollAccum = {0, 0};
            // Called even when the target is the current page, since this brings the offset back
            // to 0.
            turn(target);
        }
        return;
    }

    // The axis with the larger movement counts, so a wheel that scrolls sideways turns pages too.
    const double delta = std::abs(event.scrollingDeltaY) >= std::abs(event.scrollingDeltaX) ? event.scrollingDeltaY
                                                                                             : event.scrollingDeltaX;
    if (std::abs(delta) <= wheelDeadZone)
        return;
    // Measured on the monotonic clock: a wall clock set back would otherwise hold
    // the wheel still until it caught up.
    const MonotonicTime now = m_env.clock.monotonicNow();
    if (m_lastWheelPage && now - *m_lastWheelPage <= wheelInterval)
        return;
    // Set only by an event that gets this far. Ignored events do not prolong the wait, so a wheel
    // kept rolling goes on turning pages, one per interval.
    m_lastWheelPage = now;
    turn(delta < 0 ? current + 1 : current - 1);
}
