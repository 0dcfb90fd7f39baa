#pragma once

// A scroll event, independent of the toolkit that delivered it.
struct ScrollEvent {
    // Phase bits of a precise (trackpad) gesture.
    enum Phase : int {
        none = 0,
        began = 1,
        stationary = 2,
        changed = 4,
        ended = 8,
        cancelled = 16,
        mayBegin = 32,
    };

    bool hasPreciseScrollingDeltas = false;
    int phase = none;
    int momentumPhase = none;
    double scrollingDeltaX = 0; // negative shows the next page
    double scrollingDeltaY = 0;
};
