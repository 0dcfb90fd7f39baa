/*
 * Appends timing lines to the file named by an environment variable; without that name no tracer
 * is created. A mark writes its own line and arms two flags, which the application-wide event
 * filter clears as it writes "frame" after the window's next expose or update request, and
 * "painted" after the first one that caused a paint.
 */
#include "shell/startup/FrameTrace.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <utility>

std::unique_ptr<FrameTrace> FrameTrace::fromEnvironment()
{
    const char* path = std::getenv("TILEWARDEN_FRAME_TRACE");
    if (path == nullptr || *path == '\0')
        return nullptr;
    return std::unique_ptr<FrameTrace>(new FrameTrace(path));
}

FrameTrace::FrameTrace(std::string path)
    : m_path(std::move(path))
{
}

void FrameTrace::watch(QWidget* window)
{
    m_window = window;
    qApp->installEventFilter(this);
}

void FrameTrace::mark(const char* event)
{
    write(event);
    m_armed = true;
    m_frameArmed = true;
}

bool FrameTrace::eventFilter(QObject* watched, QEvent* event)
{
    if (m_delivering) {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_window)
            m_paintSeen = true;
        return false;
    }
    // The window paints and hands its frame over while it handles these: the time is
    // taken once it has, here, rather than from the event loop's next turn, which first
    // runs whatever else waits there.
    if ((m_frameArmed || m_armed) && (event->type() == QEvent::Expose || event->type() == QEvent::UpdateRequest)
        && m_window != nullptr && watched == m_window->windowHandle()) {
        // sendEvent passes through this filter again, so without the flag the same event would be
        // sent on endlessly. Meanwhile the nested calls only note paints.
        m_delivering = true;
        m_paintSeen = false;
        QCoreApplication::sendEvent(watched, event);
        m_delivering = false;
        if (std::exchange(m_frameArmed, false))
            write("frame");
        // A delivery without a paint leaves this armed for a later one.
        if (m_armed && m_paintSeen) {
            m_armed = false;
            write("painted");
        }
        return true; // delivered
    }
    return false;
}

void FrameTrace::write(const char* event) const
{
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    timespec cpu {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    // Processor time of all threads: 1 s and 500000000 ns give 1500000.
    const long long cpuMicroseconds = cpu.tv_sec * 1000000LL + cpu.tv_nsec / 1000;
    // Opened and closed for each line, so earlier lines are already handed over if the process
    // dies.
    std::ofstream(m_path, std::ios::app) << event << ' ' << now.count() << ' ' << cpuMicroseconds << '\n';
}
