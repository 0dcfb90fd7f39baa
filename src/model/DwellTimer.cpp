#include "model/DwellTimer.h"

#include "platform/MainQueue.h"

void DwellTimer::schedule(const DwellAction& action, double seconds, std::function<void()> work)
{
    // Dwelling on the same target must never restart its timer.
    if (m_pending == action)
        return;
    cancel();
    m_pending = action;
    std::weak_ptr<int> alive = m_lifetime;
    auto item = std::make_shared<WorkItem>([this, alive, work = std::move(work)] {
        if (alive.expired())
            return;
        // Cleared first, so the work may schedule the next action.
        m_pending.reset();
        m_work.reset();
        work();
    });
    m_work = item;
    m_queue.submit(item, seconds);
}

void DwellTimer::cancel()
{
    if (m_work)
        m_work->cancel();
    m_work.reset();
    m_pending.reset();
}
