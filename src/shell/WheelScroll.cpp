/*
 * Translates one Qt wheel event, testing for a missing phase first, since that decides which delta
 * is read.
 */
#include "shell/WheelScroll.h"

#include <QWheelEvent>

ScrollEvent scrollEventFrom(const QWheelEvent& event)
{
    ScrollEvent scroll;
    if (event.phase() == Qt::NoScrollPhase) {
        // Dividing by a floating-point 120.0 keeps part notches: 60 gives 0.5, -240 gives -2.0.
        scroll.scrollingDeltaX = event.angleDelta().x() / 120.0;
        scroll.scrollingDeltaY = event.angleDelta().y() / 120.0;
        return scroll;
    }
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
    // Already returned above; listed so that the switch names every phase.
    case Qt::NoScrollPhase:
        break;
    }
    return scroll;
}
