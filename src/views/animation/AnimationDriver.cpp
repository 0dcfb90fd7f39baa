/*
 * Turns a precise repeating timer into frame signals, paced by the primary screen, and refuses to
 * stop while a requested end time still lies ahead.
 */
#include "views/animation/AnimationDriver.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

AnimationDriver::AnimationDriver(QObject* parent) : QObject(parent)
{
    m_elapsed.start();
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AnimationDriver::frame);
}

double AnimationDriver::now() const
{
    if (m_clock)
        return m_clock();
    return static_cast<double>(m_elapsed.nsecsElapsed()) / 1e9;
}

void AnimationDriver::run()
{
    if (m_timer.isActive())
        return;
    double rate = 60;
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr && screen->refreshRate() > 1)
        rate = screen->refreshRate();
    // In whole milliseconds: 60 Hz gives 17, 144 Hz gives 7, and 300 Hz is held at 4.
    m_timer.start(std::max(4, static_cast<int>(std::lround(1000.0 / rate))));
}

void AnimationDriver::runUntil(double time)
{
    m_runsUntil = std::max(m_runsUntil, time);
    run();
}

void AnimationDriver::stop()
{
    // A refused stop is not remembered; the owner has to call again later.
    if (now() < m_runsUntil)
        return;
    m_timer.stop();
}
