/*
 * Checks a timer with a single slot for one delayed action, using a queue whose time moves only
 * through advance. A test schedules actions whose work adds a word to ran, then compares ran and
 * the pending action. Repeating the pending action keeps its deadline, while a different one
 * replaces it.
 */
#include "model/DwellTimer.h"

#include "support/VirtualMainQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class DwellTimerTest : public ::testing::Test {
protected:
    // Needs a living timer, so it must not be called after timer.reset().
    std::optional<std::string> pending() const
    {
        if (const auto& action = timer->pending())
            return action->toString();
        return std::nullopt;
    }

    // Declared before the timer that is built on it, so it is destroyed after the timer.
    VirtualMainQueue queue;
    std::unique_ptr<DwellTimer> timer = std::make_unique<DwellTimer>(queue);
    std::vector<std::string> ran;
};

TEST_F(DwellTimerTest, ActionsReadAsTheirKindAndTarget)
{
    struct Case {
        DwellAction action;
        std::string text;
    };
    const std::vector<Case> cases {
        {DwellAction::turnPage(1), "page:1"},
        {DwellAction::turnFolderPage(2), "fpage:2"},
        {DwellAction::move(3), "move:3"},
        {DwellAction::moveInFolder(4), "folder:4"},
        {DwellAction::highlightMerge("a:/x"), "merge:a:/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.action.toString(), c.text);
    // Actions are equal only if kind and target both match; the timer relies on this to recognise
    // a repeat.
    EXPECT_NE(DwellAction::turnPage(1), DwellAction::turnFolderPage(1)) << "same number, other area";
    EXPECT_NE(DwellAction::move(1), DwellAction::moveInFolder(1));
}

TEST_F(DwellTimerTest, TheSameActionAgainKeepsTheFirstDeadline)
{
    timer->schedule(DwellAction::move(3), 1.0, [&] { ran.push_back("first"); });
    queue.advance(0.6);
    timer->schedule(DwellAction::move(3), 1.0, [&] { ran.push_back("second"); });
    // 0.99 seconds after the first call. Its deadline is 1.0, while a restarted wait would last
    // until 1.6.
    queue.advance(0.39);
    EXPECT_TRUE(ran.empty());
    queue.advance(0.02);
    EXPECT_EQ(ran, std::vector<std::string> {"first"});
    EXPECT_FALSE(pending());
    queue.advance(5);
    EXPECT_EQ(ran, std::vector<std::string> {"first"});
}

TEST_F(DwellTimerTest, AnotherActionReplacesThePendingOne)
{
    timer->schedule(DwellAction::move(3), 0.35, [&] { ran.push_back("move"); });
    queue.advance(0.2);
    // Due at 0.38; the replaced move would have run at 0.35, so its absence from ran shows that it
    // was dropped.
    timer->schedule(DwellAction::highlightMerge("x"), 0.18, [&] { ran.push_back("merge"); });
    EXPECT_EQ(pending(), "merge:x");
    queue.advance(5);
    EXPECT_EQ(ran, std::vector<std::string> {"merge"});

    timer->schedule(DwellAction::turnPage(1), 0.65, [&] { ran.push_back("page"); });
    timer->cancel();
    EXPECT_FALSE(pending());
    queue.advance(5);
    EXPECT_EQ(ran, std::vector<std::string> {"merge"});
}

TEST_F(DwellTimerTest, AFiringActionClearsTheSlotBeforeItsWorkRuns)
{
    timer->schedule(DwellAction::turnPage(1), 0.65, [&] {
        // The slot must be empty by now; otherwise this call would count as a repeat and be
        // ignored.
        EXPECT_FALSE(pending());
        // The same action again is a new dwell, not a repeat of the running one.
        timer->schedule(DwellAction::turnPage(1), 0.65, [&] { ran.push_back("again"); });
        ran.push_back("first");
    });
    queue.advance(0.66);
    EXPECT_EQ(ran, std::vector<std::string> {"first"});
    EXPECT_EQ(pending(), "page:1");
    // Brings the time to 1.31, enough for a second full wait of 0.65 that began when the first
    // ended.
    queue.advance(0.65);
    EXPECT_EQ(ran, (std::vector<std::string> {"first", "again"}));
}

TEST_F(DwellTimerTest, AnActionOfATimerThatIsGoneDoesNothing)
{
    timer->schedule(DwellAction::turnPage(1), 0.5, [&] { ran.push_back("page"); });
    // The queue outlives the timer, so work left in it must not reach the destroyed object.
    timer.reset();
    queue.advance(1);
    EXPECT_TRUE(ran.empty());
}

} // namespace
