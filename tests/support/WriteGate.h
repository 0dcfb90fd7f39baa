#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

// Holds a writer's thread at the start of each job while closed, so that tests can make
// jobs wait, without sleeping.
class WriteGate {
public:
    void close()
    {
        const std::lock_guard lock(m_mutex);
        m_open = false;
    }
    void open()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    // Called by the writer's thread: waits while the gate is closed.
    void pass()
    {
        std::unique_lock lock(m_mutex);
        m_waiting = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open; });
        m_waiting = false;
    }
    // Waits until the writer's thread is held at the gate (or passing it).
    void waitForTheWriter()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_waiting; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = true;
    bool m_waiting = false;
};

// What a writer posts for the main thread, kept until the test runs it as that thread.
class PostedWork {
public:
    std::function<void(std::function<void()>)> post()
    {
        return [this](std::function<void()> work) {
            const std::lock_guard lock(m_mutex);
            m_posted.push_back(std::move(work));
        };
    }
    void run()
    {
        std::vector<std::function<void()>> posted;
        {
            const std::lock_guard lock(m_mutex);
            posted.swap(m_posted);
        }
        for (auto& work : posted)
            work();
    }

private:
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_posted;
};
