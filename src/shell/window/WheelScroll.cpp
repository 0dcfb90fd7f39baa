#include "shell/window/WheelScroll.h"

#include "platform/MainQueue.h"

#include <QPointingDevice>
#include <QWheelEvent>

#include <cstdlib>
#include <optional>

namespace {

// Angle delta of one wheel notch, in eighths of a degree.
constexpr int notch = 120;

ScrollEvent phased(const QWheelEvent& event)
{
    ScrollEvent scroll;
    scroll.hasPreciseScrollingDeltas = true;
    scroll.scrollingDeltaX = event.pixelDelta().x();
    scroll.scrollingDeltaY = event.pixelDelta().y();
    switch (event.phase()) {
    case Qt::ScrollBegin:
        scroll.phase = ScrollEvent::began;
        break;
    case Qt::ScrollUpdate:
        scroll.phase = ScrollEvent::changed;
        break;
    case Qt::ScrollEnd:
        scroll.phase = ScrollEvent::ended;
        break;
    case Qt::ScrollMomentum:
        // Coasting after the fingers left: the gesture itself has ended.
        scroll.momentumPhase = ScrollEvent::changed;
        break;
    case Qt::NoScrollPhase:
        break;
    }
    return scroll;
}

// The travel of a phaseless event that comes from a touchpad, in pixels; none for a
// wheel. Qt's xcb plugin fills in pixel deltas only when the device's scroll increment
// is above 15 (the synaptics driver's is). xf86-input-libinput always reports 15, its
// default scroll distance, so a touchpad under libinput arrives with angle deltas
// alone: 120 per 15 scroll units, eight per unit. Qt 6.4 knows that device as a
// touchpad (from its XInput 2.4 gesture class), and libinput's scroll units are close
// to pixels.
std::optional<QPointF> preciseDelta(const QWheelEvent& event)
{
    if (!event.pixelDelta().isNull())
        return QPointF(event.pixelDelta());
    const QPointingDevice* device = event.pointingDevice();
    if (device != nullptr && device->type() == QInputDevice::DeviceType::TouchPad && !event.angleDelta().isNull())
        return QPointF(event.angleDelta()) / 8.0;
    return std::nullopt;
}

// Adds a piece of wheel turn to what is left of the last notch and takes out the
// whole notches (signed). Turning back forgets what was left.
int takeNotches(int& remainder, int delta)
{
    if ((remainder > 0 && delta < 0) || (remainder < 0 && delta > 0))
        remainder = 0;
    remainder += delta;
    const int notches = remainder / notch; // towards zero: the remainder keeps the sign
    remainder -= notches * notch;
    return notches;
}

} // namespace

WheelScroll::WheelScroll(MainQueue& mainQueue, Sink sink) : m_mainQueue(mainQueue), m_sink(std::move(sink)) { }

WheelScroll::~WheelScroll()
{
    // The queue may outlive this; what it holds must then do nothing.
    if (m_streamEnd)
        m_streamEnd->cancel();
    if (m_remainderExpiry)
        m_remainderExpiry->cancel();
}

void WheelScroll::handle(const QWheelEvent& event)
{
    if (event.phase() != Qt::NoScrollPhase) {
        // The platform marks the gesture itself; nothing is inferred.
        endStream();
        forgetRemainder();
        send(phased(event));
        return;
    }
    if (const auto delta = preciseDelta(event)) {
        forgetRemainder();
        precise(*delta);
        return;
    }
    endStream();
    wheel(event.angleDelta());
}

void WheelScroll::precise(QPointF delta)
{
    if (!m_streamOpen) {
        m_streamOpen = true;
        send({.hasPreciseScrollingDeltas = true, .phase = ScrollEvent::began});
    }
    // The first event's travel counts too: the model starts adding up at began.
    send({.hasPreciseScrollingDeltas = true,
          .phase = ScrollEvent::changed,
          .scrollingDeltaX = delta.x(),
          .scrollingDeltaY = delta.y()});
    if (m_streamEnd)
        m_streamEnd->cancel();
    m_streamEnd = m_mainQueue.submit(
        [this] {
            m_streamEnd.reset();
            endStream();
        },
        touchpadPause);
}

void WheelScroll::wheel(QPoint angleDelta)
{
    const int down = takeNotches(m_remainder.ry(), angleDelta.y());
    const int across = takeNotches(m_remainder.rx(), angleDelta.x());

    if (m_remainderExpiry)
        m_remainderExpiry->cancel();
    m_remainderExpiry.reset();
    if (!m_remainder.isNull())
        m_remainderExpiry = m_mainQueue.submit(
            [this] {
                m_remainderExpiry.reset();
                m_remainder = {};
            },
            wheelPause);

    // One event per notch, as a wheel without high resolution would send them; the
    // model's own rules decide how many of them turn a page.
    for (int i = 0; i < std::abs(down); ++i)
        send({.scrollingDeltaY = down > 0 ? 1.0 : -1.0});
    for (int i = 0; i < std::abs(across); ++i)
        send({.scrollingDeltaX = across > 0 ? 1.0 : -1.0});
}

void WheelScroll::endStream()
{
    if (m_streamEnd)
        m_streamEnd->cancel();
    m_streamEnd.reset();
    if (!m_streamOpen)
        return;
    m_streamOpen = false;
    send({.hasPreciseScrollingDeltas = true, .phase = ScrollEvent::ended});
}

void WheelScroll::forgetRemainder()
{
    if (m_remainderExpiry)
        m_remainderExpiry->cancel();
    m_remainderExpiry.reset();
    m_remainder = {};
}

void WheelScroll::send(const ScrollEvent& event) const
{
    if (m_sink)
        m_sink(event);
}
