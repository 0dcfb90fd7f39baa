// The yardstick of the start-up benchmarks: a bare Qt window of the launcher's kind
// (frameless, on top, covering the screen) that paints one gradient and nothing else.
// With $TILEWARDEN_FRAME_TRACE set it writes "painted <µs since 1970> <CPU µs>" once its
// first frame is drawn, like the launcher does; then it stays until it is killed.

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <fstream>

namespace {

class BareWindow final : public QWidget {
public:
    BareWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) { }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QColor(30, 50, 110));
        gradient.setColorAt(1, QColor(10, 15, 40));
        painter.fillRect(rect(), gradient);
        if (m_reported)
            return;
        m_reported = true;
        // Once this frame has been handed to the window system.
        QTimer::singleShot(0, this, [] {
            const char* path = std::getenv("TILEWARDEN_FRAME_TRACE");
            if (path == nullptr)
                return;
            const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                std::chrono::system_clock::now().time_since_epoch());
            timespec cpu {};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
            std::ofstream(path, std::ios::app)
                << "painted " << now.count() << ' ' << cpu.tv_sec * 1000000LL + cpu.tv_nsec / 1000 << '\n';
        });
    }

private:
    bool m_reported = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    BareWindow window;
    window.setGeometry(QGuiApplication::primaryScreen()->geometry());
    window.showFullScreen();
    return application.exec();
}
