/*
 * Appends timestamped event lines to the file named by an environment variable. mark() writes its
 * event at once and arms the filter that watch() installed, so the next paint of that widget adds
 * one "painted" line.
 */
#include "shell/FrameTrace.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <fstream>

std::unique_ptr<FrameTrace> FrameTrace::fromEnvironment()
{
    const char* path = std::getenv("TILEWARDEN_FRAME_TRACE");
    // Unset and empty both mean no tracing, so callers must expect null.
    if (path == nullptr || *path == '\0')
        return nullptr;
    return std::unique_ptr<FrameTrace>(new FrameTrace(path));
}

FrameTrace::FrameTrace(std::string path)
    : m_path(std::move(path))
{
}

void FrameTrace::watch(QWidget* content)
{
    m_content = content;
    content->installEventFilter(this);
}

void FrameTrace::mark(const char* event)
{
    write(event);
    m_armed = true;
}

bool FrameTrace::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && event->type() == QEvent::Paint && m_armed) {
        m_armed = false;
        // Runs once this paint has been drawn and handed to the window system.
        QTimer::singleShot(0, this, [this] { write("painted"); });
    }
    // Never consumes the event: the widget still has to paint.
    return false;
}

void FrameTrace::write(const char* event) const
{
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // Reopened in append mode for each line, so earlier lines stay and each is flushed on closing.
    std::ofstream(m_path, std::ios::app) << event << ' ' << now.count() << '\n';
}
