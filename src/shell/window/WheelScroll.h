#pragma once

#include "model/ScrollEvent.h"
#include "platform/WorkItem.h"

#include <QPoint>
#include <QPointF>

#include <functional>

class MainQueue;
class QWheelEvent;

// Turns Qt's wheel events into the scroll events the model's paging reads. Signs are
// kept: negative shows the next page.
//
// An event with a scroll phase (Wayland touchpads) is precise: its pixel deltas, and
// begin, update, end and momentum become began, changed, ended and a momentum phase.
//
// X11 reports no phases, which leaves two things to infer here:
// - A high-resolution wheel sends each notch in pieces (angle deltas of 15, 30 ... that
//   add up to 120), each too small to count on its own. The pieces are added up, and
//   each whole notch reaches the model as one wheel event of one line. A remainder is
//   forgotten after `wheelPause` without wheel events, or when the wheel turns back.
// - A touchpad sends a stream of small deltas without phases: pixel deltas, or, from
//   a touchpad under libinput, angle deltas only (eight per scroll unit, see
//   preciseDelta in the source). Such a stream is a precise scroll that begins with
//   its first event and ends once no event has come for `touchpadPause`.
//
// The end of a stream and the forgetting of a remainder run on `mainQueue`.
// Main thread only.
class WheelScroll {
public:
    using Sink = std::function<void(const ScrollEvent&)>;

    // Scroll events go to `sink` as they are made, the inferred ends later.
    WheelScroll(MainQueue& mainQueue, Sink sink);
    ~WheelScroll();
    WheelScroll(const WheelScroll&) = delete;
    WheelScroll& operator=(const WheelScroll&) = delete;

    void handle(const QWheelEvent& event);

    // A touchpad reports every 7 to 17 ms while the fingers move (60 to 140 Hz), and
    // nothing at all once they rest or lift; the model turns the page only at the end.
    // 0.12 s is seven or more missed reports, yet short enough that the page follows
    // the lift without a felt delay.
    static constexpr double touchpadPause = 0.12;
    // A slow, deliberate turn of a high-resolution wheel delivers one notch's pieces
    // over a few hundred milliseconds; half a second without any piece means the hand
    // let go, and a part-turned notch must not add to the next turn.
    static constexpr double wheelPause = 0.5;

private:
    void precise(QPointF delta);
    void wheel(QPoint angleDelta);
    void endStream();
    void forgetRemainder();
    void send(const ScrollEvent& event) const;

    MainQueue& m_mainQueue;
    Sink m_sink;
    bool m_streamOpen = false;
    WorkItemHandle m_streamEnd;
    QPoint m_remainder;
    WorkItemHandle m_remainderExpiry;
};
