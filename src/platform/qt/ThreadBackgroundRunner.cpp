#include "platform/qt/ThreadBackgroundRunner.h"

#include <QMetaObject>
#include <QTimer>

#include <memory>

ThreadBackgroundRunner::ThreadBackgroundRunner(std::chrono::milliseconds startDelay)
    : m_startDelay(startDelay)
{
    // The model runs at most one scan at a time; one thread, kept for the next showing.
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
}

ThreadBackgroundRunner::~ThreadBackgroundRunner()
{
    // The worker may still be posting to m_receiver; let it finish before the members go.
    m_pool.waitForDone();
}

void ThreadBackgroundRunner::runScan(Scan scan, Completion completion)
{
    if (m_startDelay.count() <= 0) {
        start(std::move(scan), std::move(completion));
        return;
    }
    // Tied to the receiver: a runner destroyed before the delay is over starts nothing.
    QTimer::singleShot(m_startDelay, &m_receiver,
                       [this, scan = std::move(scan), completion = std::move(completion)]() mutable {
                           start(std::move(scan), std::move(completion));
                       });
}

void ThreadBackgroundRunner::start(Scan scan, Completion completion)
{
    QObject* receiver = &m_receiver;
    m_pool.start([receiver, scan = std::move(scan), completion = std::move(completion)]() mutable {
        auto result = std::make_shared<std::vector<AppInfo>>(scan());
        QMetaObject::invokeMethod(
            receiver, [completion = std::move(completion), result] { completion(std::move(*result)); },
            Qt::QueuedConnection);
    });
}
