#pragma once

#include <functional>
#include <memory>

// A piece of main-thread work that can be cancelled before it runs. A cancelled
// item never runs; running it twice runs the work once.
class WorkItem {
public:
    explicit WorkItem(std::function<void()> work) : m_work(std::move(work)) { }

    void cancel() { m_cancelled = true; m_work = nullptr; }
    bool isCancelled() const { return m_cancelled; }

    void run()
    {
        if (m_cancelled || !m_work)
            return;
        auto work = std::move(m_work);
        m_work = nullptr;
        work();
    }

private:
    std::function<void()> m_work;
    bool m_cancelled = false;
};

using WorkItemHandle = std::shared_ptr<WorkItem>;
