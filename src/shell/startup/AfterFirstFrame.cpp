#include "shell/startup/AfterFirstFrame.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Watches the paint events of every widget of one window; gone once it has run.
class FirstFrameWatch final : public QObject {
public:
    FirstFrameWatch(QWidget& window, std::function<void()> then, int latestMs)
        : QObject(&window)
        , m_window(&window)
        , m_then(std::move(then))
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(latestMs, this, [this] { run(); });
    }

private:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window() == m_window) {
            qApp->removeEventFilter(this);
            // The frame is flushed once this paint pass ends: the next turn of the loop.
            QTimer::singleShot(0, this, [this] { run(); });
        }
        return false;
    }

    void run()
    {
        qApp->removeEventFilter(this);
        if (auto then = std::exchange(m_then, nullptr))
            then();
        deleteLater();
    }

    QWidget* m_window;
    std::function<void()> m_then;
};

} // namespace

void afterFirstFrame(QWidget& window, std::function<void()> then, int latestMs)
{
    new FirstFrameWatch(window, std::move(then), latestMs);
}
