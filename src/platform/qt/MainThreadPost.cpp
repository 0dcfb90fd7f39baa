/*
 * The posting function and attach() share one mutex-guarded target, so the receiver cannot be
 * detached between the null check and the queuing of the call on it.
 */
#include "platform/qt/MainThreadPost.h"

#include <QMetaObject>
#include <QObject>

MainThreadPost::MainThreadPost()
    : m_target(std::make_shared<Target>())
{
}

MainThreadPost::Post MainThreadPost::function() const
{
    return [target = m_target](std::function<void()> work) {
        const std::lock_guard lock(target->mutex);
        if (target->receiver != nullptr)
            QMetaObject::invokeMethod(target->receiver, std::move(work), Qt::QueuedConnection);
    };
}

void MainThreadPost::attach(QObject* receiver)
{
    const std::lock_guard lock(m_target->mutex);
    m_target->receiver = receiver;
}
