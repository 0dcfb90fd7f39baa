#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

// Ticks frames while something animates and tells the time in seconds. The views
// read every animated value at the time of the frame being drawn; the driver only
// decides when frames happen. It ticks at the screen's refresh rate and stops as
// soon as its owner says nothing moves any more.
class AnimationDriver final : public QObject {
    Q_OBJECT
public:
    explicit AnimationDriver(QObject* parent = nullptr);

    double now() const;
    // Replaces the wall clock, for tests and benchmarks that step time themselves.
    void setClock(std::function<double()> clock) { m_clock = std::move(clock); }

    // Starts ticking unless it already does.
    void run();
    // Ticks at least until `time` (on this clock), whatever the owner stops meanwhile:
    // for what animates beside the owner's own values, in the owner's frames.
    void runUntil(double time);
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    // Draws the next frame now: the timer's own step, also used by tests and benchmarks
    // that move time themselves.
    void tick() { Q_EMIT frame(); }

Q_SIGNALS:
    void frame();

private:
    QElapsedTimer m_elapsed;
    QTimer m_timer;
    std::function<double()> m_clock;
    double m_runsUntil = 0;
};
