#pragma once

#include "catalog/BackgroundRunner.h"

#include <QObject>
#include <QThreadPool>

#include <chrono>

// Runs each scan on a worker thread and delivers its result through the Qt event loop
// of the thread that created the runner (the main thread). Destroying the runner waits
// for a scan in progress and drops its result, so a completion never outlives it.
//
// With a start delay a scan waits that long on the main thread's event loop before it
// takes a core: a rescan asked for as the launcher appears would otherwise compete with
// the first frame for the processor.
class ThreadBackgroundRunner final : public BackgroundRunner {
public:
    explicit ThreadBackgroundRunner(std::chrono::milliseconds startDelay = std::chrono::milliseconds(0));
    ~ThreadBackgroundRunner() override;
    ThreadBackgroundRunner(const ThreadBackgroundRunner&) = delete;
    ThreadBackgroundRunner& operator=(const ThreadBackgroundRunner&) = delete;

    void runScan(Scan scan, Completion completion) override;

private:
    void start(Scan scan, Completion completion);

    const std::chrono::milliseconds m_startDelay;
    QThreadPool m_pool;
    // Lives on the main thread; results are posted to it, and die with it.
    QObject m_receiver;
};
