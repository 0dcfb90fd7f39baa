#pragma once

#include "model/Geometry.h"
#include "platform/Clock.h"

#include <optional>

// What scrolling remembers between events: how far the touchpad swipe in progress has
// travelled and when the wheel last turned a page. It belongs to the input device, not
// to the paged area, so the grid and the open folder share one: a swipe or a wheel
// pause that began over one goes on over the other.
struct ScrollTracking {
    Size swipe {0, 0};
    std::optional<MonotonicTime> lastWheelPage;
};
