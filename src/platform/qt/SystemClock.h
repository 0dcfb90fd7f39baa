#pragma once

#include "catalog/Timestamp.h"
#include "platform/Clock.h"

#include <chrono>

// The wall clock and the system's monotonic clock.
class SystemClock final : public Clock {
public:
    Timestamp now() const override { return std::chrono::system_clock::now(); }
    MonotonicTime monotonicNow() const override { return std::chrono::steady_clock::now(); }
};
