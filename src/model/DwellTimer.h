#pragma once

#include "model/DwellAction.h"
#include "platform/WorkItem.h"

#include <functional>
#include <memory>
#include <optional>

class MainQueue;

// The one pending dwell of a drag. Every dwell competes for it: scheduling another
// action cancels the pending one, scheduling the pending action again leaves its timer
// running, so resting on one target is never restarted by small moves.
class DwellTimer {
public:
    explicit DwellTimer(MainQueue& queue) : m_queue(queue) { }
    DwellTimer(const DwellTimer&) = delete;
    DwellTimer& operator=(const DwellTimer&) = delete;

    // Runs `work` after `seconds` unless cancelled or replaced first. The action is no
    // longer pending when `work` runs, so `work` may schedule the next one.
    void schedule(const DwellAction& action, double seconds, std::function<void()> work);
    void cancel();
    const std::optional<DwellAction>& pending() const { return m_pending; }

private:
    MainQueue& m_queue;
    std::optional<DwellAction> m_pending;
    WorkItemHandle m_work;
    // Work items hold this weakly so that they do nothing once the timer is gone.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
