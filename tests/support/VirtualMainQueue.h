#pragma once

#include "catalog/Timestamp.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"

#include <chrono>
#include <vector>

// A main queue and clock on virtual time: work runs only when the test advances
// the clock, in deadline order (submission order for equal deadlines). Advancing
// moves both readings; setWallClockBy() moves the wall clock alone, as a user or
// a time server setting the system time does.
class VirtualMainQueue final : public MainQueue, public Clock {
public:
    using MainQueue::submit;

    void submit(WorkItemHandle item, double seconds) override;
    Timestamp now() const override { return m_now; }
    MonotonicTime monotonicNow() const override { return m_monotonic; }

    // Runs everything due within `seconds` from now, moving the clock along.
    void advance(double seconds);
    // Runs what is due now (work submitted with no delay).
    void runDue() { advance(0); }
    std::size_t pendingCount() const;
    // Sets the wall clock `seconds` forward (backward when negative); nothing runs.
    void setWallClockBy(double seconds);

private:
    struct Entry {
        MonotonicTime deadline;
        unsigned long long sequence;
        WorkItemHandle item;
    };
    Timestamp m_now = Timestamp {std::chrono::seconds(1'800'000'000)};
    MonotonicTime m_monotonic = MonotonicTime {std::chrono::hours(1)};
    unsigned long long m_sequence = 0;
    std::vector<Entry> m_entries;
};
