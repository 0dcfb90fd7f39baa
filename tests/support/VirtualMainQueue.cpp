/*
 * Keeps submitted work in an unsorted list that advance() searches for the earliest entry,
 * stepping the clock to its deadline before running it. Deadlines are monotonic times, so setting
 * the wall clock does not shift them.
 */
#include "support/VirtualMainQueue.h"

#include <algorithm>

namespace {

std::chrono::nanoseconds durationOf(double seconds)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

} // namespace

void VirtualMainQueue::submit(WorkItemHandle item, double seconds)
{
    m_entries.push_back({m_monotonic + durationOf(seconds), m_sequence++, std::move(item)});
}

void VirtualMainQueue::advance(double seconds)
{
    const MonotonicTime end = m_monotonic + durationOf(seconds);
    const auto moveTo = [this](MonotonicTime time) {
        const auto step = std::chrono::duration_cast<Timestamp::duration>(time - m_monotonic);
        m_now += step;
        m_monotonic = time;
    };
    // Searches anew each time because work may submit more: in advance(5), an item run at 2 s that
    // submits another with a 3 s delay still gets it run.
    for (;;) {
        auto next = std::min_element(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
            return a.deadline != b.deadline ? a.deadline < b.deadline : a.sequence < b.sequence;
        });
        if (next == m_entries.end() || next->deadline > end)
            break;
        // Taken out of the list first, since a submit() from run() can reallocate m_entries.
        Entry entry = std::move(*next);
        m_entries.erase(next);
        // A deadline already past, as from a negative delay, must not turn the clock back.
        moveTo(std::max(m_monotonic, entry.deadline));
        entry.item->run();
    }
    moveTo(end);
}

void VirtualMainQueue::setWallClockBy(double seconds)
{
    m_now += std::chrono::duration_cast<Timestamp::duration>(durationOf(seconds));
}

std::size_t VirtualMainQueue::pendingCount() const
{
    return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                                  [](const Entry& e) { return !e.item->isCancelled(); }));
}
