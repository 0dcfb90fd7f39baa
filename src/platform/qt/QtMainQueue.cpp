#include "platform/qt/QtMainQueue.h"

#include <QTimer>

#include <cmath>

void QtMainQueue::submit(WorkItemHandle item, double seconds)
{
    // Drag dwell times are part of the feel, so the timer must not be coarsened.
    const int milliseconds = seconds > 0 ? static_cast<int>(std::lround(seconds * 1000)) : 0;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &m_context, [item = std::move(item)] { item->run(); });
}
