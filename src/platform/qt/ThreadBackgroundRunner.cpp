#include "platform/qt/ThreadBackgroundRunner.h"

#include <QMetaObject>

#include <memory>

ThreadBackgroundRunner::ThreadBackgroundRunner()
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
    QObject* receiver = &m_receiver;
    m_pool.start([receiver, scan = std::move(scan), completion = std::move(completion)]() mutable {
        auto result = std::make_shared<std::vector<AppInfo>>(scan());
        QMetaObject::invokeMethod(
            receiver, [completion = std::move(completion), result] { completion(std::move(*result)); },
            Qt::QueuedConnection);
    });
}
