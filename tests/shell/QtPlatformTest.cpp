/*
 * Checks the Qt main queue and the background runner with a live event loop. The tests submit
 * work, let the loop run through spinUntil or processEvents, and look at flags and thread ids that
 * the work left behind. Several of them end an object's life early, to show that its pending work
 * or result is dropped.
 */
#include "platform/qt/QtMainQueue.h"
#include "platform/qt/ThreadBackgroundRunner.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the event loop until `done` holds; false if it never did.
template <class Predicate>
bool spinUntil(Predicate done)
{
    // The limit keeps a broken queue or runner from hanging the test run. The condition is tested
    // before the clock, so work that is done by then still counts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

TEST(QtMainQueue, RunsImmediateWorkAfterTheCurrentEventInSubmissionOrder)
{
    QtMainQueue queue;
    std::string order;
    queue.submit([&] { order += 'a'; }, 0);
    const auto cancelled = queue.submit([&] { order += 'x'; }, 0);
    // A negative delay is treated like zero and keeps its place behind the earlier work.
    queue.submit([&] { order += 'b'; }, -1);
    cancelled->cancel();
    EXPECT_EQ(order, "") << "nothing runs inside the submitting event";
    ASSERT_TRUE(spinUntil([&] { return order.size() >= 2; }));
    // One more pass gives the cancelled work a chance to show up, if it were still pending.
    QCoreApplication::processEvents();
    EXPECT_EQ(order, "ab");
}

TEST(QtMainQueue, DelayedWorkWaitsAndDiesWithTheQueue)
{
    bool ran = false;
    {
        QtMainQueue queue;
        queue.submit([&] { ran = true; }, 0.05);
        QCoreApplication::processEvents();
        EXPECT_FALSE(ran);
    }
    // The timer went with the queue: however long the loop runs, nothing fires.
    QtMainQueue other;
    bool later = false;
    // 0.1 is longer than the 0.05 of the first submission, so that one would have been due by the
    // time this runs.
    other.submit([&] { later = true; }, 0.1);
    ASSERT_TRUE(spinUntil([&] { return later; }));
    EXPECT_FALSE(ran);
}

TEST(ThreadBackgroundRunner, ScansAwayFromTheMainThreadAndAnswersOnIt)
{
    ThreadBackgroundRunner runner;
    const auto mainThread = std::this_thread::get_id();
    std::thread::id scanThread;
    std::thread::id completionThread;
    std::vector<AppInfo> result;
    runner.runScan(
        [&] {
            scanThread = std::this_thread::get_id();
            // One app is returned because the test takes a filled result as the sign that the
            // completion has run.
            return std::vector<AppInfo> {{"/apps/Zed.desktop", "Zed", std::nullopt}};
        },
        [&](std::vector<AppInfo> apps) {
            completionThread = std::this_thread::get_id();
            result = std::move(apps);
        });
    ASSERT_TRUE(spinUntil([&] { return !result.empty(); }));
    EXPECT_NE(scanThread, mainThread);
    EXPECT_EQ(completionThread, mainThread);
    EXPECT_EQ(result.front().name, "Zed");
}

TEST(ThreadBackgroundRunner, AStartDelayKeepsTheScanBackUntilTheEventLoopHasRunThatLong)
{
    // Atomic because the scan writes it on another thread, whereas the completion flag is only
    // touched on the thread of the event loop.
    std::atomic<bool> scanned = false;
    bool completed = false;
    {
        ThreadBackgroundRunner runner(std::chrono::milliseconds(20));
        runner.runScan(
            [&] {
                scanned = true;
                return std::vector<AppInfo> {};
            },
            [&](std::vector<AppInfo>) { completed = true; });
        // Nothing has started: the delay runs on the event loop, which has not run yet.
        EXPECT_FALSE(scanned);
        ASSERT_TRUE(spinUntil([&] { return completed; }));
        EXPECT_TRUE(scanned);
    }
    {
        // A runner gone before its delay is over never starts the scan.
        scanned = false;
        {
            ThreadBackgroundRunner runner(std::chrono::milliseconds(20));
            runner.runScan(
                [&] {
                    scanned = true;
                    return std::vector<AppInfo> {};
                },
                [](std::vector<AppInfo>) {});
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(scanned);
    }
}

TEST(ThreadBackgroundRunner, DropsTheResultOfAScanThatOutlivesIt)
{
    bool completed = false;
    std::atomic<bool> scanning = false;
    {
        ThreadBackgroundRunner runner;
        runner.runScan(
            [&] {
                scanning = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return std::vector<AppInfo> {};
            },
            [&](std::vector<AppInfo>) { completed = true; });
        // Makes sure that the scan is under way before the runner goes. The 50 ms sleep then keeps
        // it busy while the runner is being destroyed.
        while (!scanning)
            std::this_thread::yield();
    } // waits for the scan, then drops its result
    // Runs the loop again, so that a completion left in the event queue would be caught.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(completed);
}

} // namespace
