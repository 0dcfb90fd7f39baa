#pragma once

#include "platform/Clock.h"
#include "platform/MainQueue.h"

#include <chrono>
#include <vector>

// A main queue and clock on virtual time: work runs only when the test advances
// the clock, in deadline order (submission order for equal deadlines).
class VirtualMainQueue final : public MainQueue, public Clock {
public:
    using MainQueue::submit;

    void submit(WorkItemHandle item, double seconds) override;
    Timestamp now() const override { return m_now; }

    // Runs everything due within `seconds` from now, moving the clock along.
    void advance(double seconds);
    // Runs what is due now (work submitted with no delay).
    void runDue() { advance(0); }
    std::size_t pendingCount() const;

private:
    struct Entry {
        Timestamp deadline;
        unsigned long long sequence;
        WorkItemHandle item;
    };
    Timestamp m_now = Timestamp {std::chrono::seconds(1'800'000'000)};
    unsigned long long m_sequence = 0;
    std::vector<Entry> m_entries;
};
