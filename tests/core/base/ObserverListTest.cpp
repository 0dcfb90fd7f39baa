/*
 * Pins down when an ObserverList calls its observers and how a Subscription's lifetime controls
 * that. Observers append to a shared Log, so one string comparison checks who was called, with
 * which value and in what order. The later tests change subscriptions in the middle of a
 * notification and destroy the list before its subscription.
 */
#include "base/ObserverList.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Each observer writes its name and the value it was given into one log.
struct Log {
    std::string text;
    std::function<void(int)> writer(const std::string& name)
    {
        // The name is copied because the lambda outlives the call, but the log is captured by
        // pointer and must still exist when an observer runs.
        return [this, name](int value) { text += name + std::to_string(value) + " "; };
    }
};

} // namespace

TEST(ObserverList, EveryObserverIsCalledOnceInTheOrderOfSubscribing)
{
    ObserverList<int> list;
    Log log;
    const Subscription a = list.subscribe(log.writer("a"));
    const Subscription b = list.subscribe(log.writer("b"));
    list.notify(1);
    list.notify(2);
    EXPECT_EQ(log.text, "a1 b1 a2 b2 ");
}

TEST(ObserverList, AnEndedSubscriptionHearsNothingMore)
{
    ObserverList<int> list;
    Log log;
    Subscription a = list.subscribe(log.writer("a"));
    std::optional<Subscription> b = list.subscribe(log.writer("b"));
    b.reset();
    list.notify(1);
    a.reset();
    list.notify(2);
    EXPECT_EQ(log.text, "a1 ");
}

TEST(ObserverList, AMovedSubscriptionKeepsObservingUntilItsNewOwnerEndsIt)
{
    ObserverList<int> list;
    Log log;
    Subscription moved;
    {
        Subscription first = list.subscribe(log.writer("a"));
        // The moved-from object is destroyed at the end of this block; if that ended the
        // subscription, "a1" would be missing from the log.
        moved = std::move(first);
    }
    list.notify(1);
    moved = Subscription();
    list.notify(2);
    EXPECT_EQ(log.text, "a1 ");
}

TEST(ObserverList, AnObserverEndedDuringANotificationIsNotCalledAfterwards)
{
    ObserverList<int> list;
    Log log;
    // Declared ahead of the observer that captures it by reference, and filled in after it so that
    // "a" is subscribed first and runs before "b".
    Subscription b;
    const Subscription a = list.subscribe([&](int value) {
        log.writer("a")(value);
        b.reset();
    });
    b = list.subscribe(log.writer("b"));
    // "a" ends "b" while this call is still under way, so "b" must be skipped although it was
    // subscribed when the call began.
    list.notify(1);
    EXPECT_EQ(log.text, "a1 ");
}

TEST(ObserverList, AnObserverAddedDuringANotificationHearsTheNextOne)
{
    ObserverList<int> list;
    Log log;
    Subscription added;
    const Subscription a = list.subscribe([&](int value) {
        log.writer("a")(value);
        // Subscribes on the first value alone; the expected log has no "b1", since the newcomer
        // must wait for the next notification.
        if (value == 1)
            added = list.subscribe(log.writer("b"));
    });
    list.notify(1);
    list.notify(2);
    EXPECT_EQ(log.text, "a1 a2 b2 ");
}

TEST(ObserverList, ASubscriptionMayOutliveItsList)
{
    Log log;
    Subscription outliving;
    {
        ObserverList<int> list;
        outliving = list.subscribe(log.writer("a"));
    }
    // The list is already destroyed here, so ending the subscription must not touch it. The log
    // stays empty because nothing was notified.
    outliving.reset();
    EXPECT_EQ(log.text, "");
}
