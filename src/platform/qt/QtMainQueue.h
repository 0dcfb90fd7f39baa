#pragma once

#include "platform/MainQueue.h"

#include <QObject>

// The main queue on the Qt event loop: each item is a single-shot timer. Work submitted
// with no delay runs after the events already queued, in submission order. Timers that
// have not fired when the queue is destroyed never fire.
class QtMainQueue final : public MainQueue {
public:
    using MainQueue::submit;

    QtMainQueue() = default;
    QtMainQueue(const QtMainQueue&) = delete;
    QtMainQueue& operator=(const QtMainQueue&) = delete;

    void submit(WorkItemHandle item, double seconds) override;

private:
    // The timers' context: destroying it cancels every pending timer.
    QObject m_context;
};
