#pragma once

#include "platform/BackgroundRunner.h"

#include <QObject>
#include <QThreadPool>

// Runs each scan on a worker thread and delivers its result through the Qt event loop
// of the thread that created the runner (the main thread). Destroying the runner waits
// for a scan in progress and drops its result, so a completion never outlives it.
class ThreadBackgroundRunner final : public BackgroundRunner {
public:
    ThreadBackgroundRunner();
    ~ThreadBackgroundRunner() override;
    ThreadBackgroundRunner(const ThreadBackgroundRunner&) = delete;
    ThreadBackgroundRunner& operator=(const ThreadBackgroundRunner&) = delete;

    void runScan(Scan scan, Completion completion) override;

private:
    QThreadPool m_pool;
    // Lives on the main thread; results are posted to it, and die with it.
    QObject m_receiver;
};
