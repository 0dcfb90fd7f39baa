/*
 * Drives the static functions of Pager with hand-made scroll events and compares the returned
 * steps as short strings such as "follow -60" or "settle 2". What has to survive between events
 * lives in a ScrollTracking that the caller owns, so the events of one gesture must share it and
 * arrive in order. Current page, page count and time are passed in too, so neither a model nor a
 * real clock takes part.
 */
#include "model/Pager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using Step = Pager::Step;

ScrollEvent swipe(int phase, double dx = 0, double dy = 0)
{
    return {true, phase, ScrollEvent::none, dx, dy};
}

ScrollEvent wheel(double dy)
{
    return {false, ScrollEvent::none, ScrollEvent::none, 0, dy};
}

std::string describe(const Step& step)
{
    switch (step.kind) {
    case Step::Kind::none: return "none";
    case Step::Kind::follow: return "follow " + std::to_string(static_cast<int>(step.offset));
    case Step::Kind::settle: return "settle " + std::to_string(step.page);
    }
    return "?";
}

TEST(Pager, SwipesFollowTheFingersAndSettleWhereTheyPoint)
{
    struct Case {
        const char* what;
        long long current;
        long long count;
        std::vector<ScrollEvent> events;
        std::vector<std::string> steps;
    };
    // Changes add up over a gesture: -60 and then -40 follow to -100, far enough to turn, while 80
    // is not. Beyond the first page 200 is shown as a quarter, 50, and the swipe settles on -1:
    // handleScroll does not clamp, so its caller has to.
    const std::vector<Case> cases {
        {"a long swipe left turns to the next page", 1, 3,
         {swipe(ScrollEvent::began), swipe(ScrollEvent::changed, -60), swipe(ScrollEvent::changed, -40),
          swipe(ScrollEvent::ended)},
         {"none", "follow -60", "follow -100", "settle 2"}},
        {"a short swipe stays", 1, 3,
         {swipe(ScrollEvent::began), swipe(ScrollEvent::changed, 80), swipe(ScrollEvent::ended)},
         {"none", "follow 80", "settle 1"}},
        {"beyond the first page the offset resists", 0, 3,
         {swipe(ScrollEvent::began), swipe(ScrollEvent::changed, 200), swipe(ScrollEvent::ended)},
         {"none", "follow 50", "settle -1"}},
        {"a mostly vertical swipe does not move sideways but turns", 0, 3,
         {swipe(ScrollEvent::began), swipe(ScrollEvent::changed, 10, -70), swipe(ScrollEvent::ended)},
         {"none", "follow 0", "settle 1"}},
        {"momentum is ignored", 0, 3,
         {{true, ScrollEvent::none, ScrollEvent::changed, -300, 0}},
         {"none"}},
    };
    for (const auto& c : cases) {
        ScrollTracking tracking;
        std::vector<std::string> steps;
        for (const auto& event : c.events)
            steps.push_back(describe(Pager::handleScroll(event, c.current, c.count, {}, tracking)));
        EXPECT_EQ(steps, c.steps) << c.what;
    }
}

TEST(Pager, AWheelTurnsOnePageAtMostEveryThreeTenthsOfASecond)
{
    ScrollTracking tracking;
    const MonotonicTime start {};
    const auto at = [&](int ms) { return start + std::chrono::milliseconds(ms); };
    EXPECT_EQ(describe(Pager::handleScroll(wheel(-120), 2, 5, at(1000), tracking)), "settle 3");
    EXPECT_EQ(describe(Pager::handleScroll(wheel(-120), 3, 5, at(1300), tracking)), "none");
    // The pause runs from the last turn, at 1000 ms: 300 ms later is still too early, 301 ms is
    // enough. The ignored event at 1300 ms started no new pause, or this one would be dropped too.
    EXPECT_EQ(describe(Pager::handleScroll(wheel(120), 3, 5, at(1301), tracking)), "settle 2");
    EXPECT_EQ(describe(Pager::handleScroll(wheel(0.4), 2, 5, at(5000), tracking)), "none") << "dead zone";
}

TEST(Pager, ClampingKeepsAPageWithinTheArea)
{
    EXPECT_EQ(Pager::clamped(-1, 3), 0);
    EXPECT_EQ(Pager::clamped(5, 3), 2);
    EXPECT_EQ(Pager::clamped(1, 3), 1);
    EXPECT_EQ(Pager::clamped(4, 0), 0) << "an area has at least one page";
}

} // namespace
