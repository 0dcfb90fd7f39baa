#include "support/VirtualMainQueue.h"

#include <algorithm>

void VirtualMainQueue::submit(WorkItemHandle item, double seconds)
{
    const auto delay = std::chrono::duration_cast<Timestamp::duration>(std::chrono::duration<double>(seconds));
    m_entries.push_back({m_now + delay, m_sequence++, std::move(item)});
}

void VirtualMainQueue::advance(double seconds)
{
    const Timestamp end = m_now + std::chrono::duration_cast<Timestamp::duration>(std::chrono::duration<double>(seconds));
    for (;;) {
        auto next = std::min_element(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
            return a.deadline != b.deadline ? a.deadline < b.deadline : a.sequence < b.sequence;
        });
        if (next == m_entries.end() || next->deadline > end)
            break;
        Entry entry = std::move(*next);
        m_entries.erase(next);
        m_now = std::max(m_now, entry.deadline);
        entry.item->run();
    }
    m_now = end;
}

std::size_t VirtualMainQueue::pendingCount() const
{
    return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                                  [](const Entry& e) { return !e.item->isCancelled(); }));
}
