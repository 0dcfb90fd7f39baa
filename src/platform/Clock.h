#pragma once

#include "catalog/Timestamp.h"

#include <chrono>

// A reading that only ever moves forward, for measuring intervals between events.
using MonotonicTime = std::chrono::steady_clock::time_point;

// The two clocks the core reads, replaceable by a virtual clock in tests. Dates that
// are stored or shown come from now(); intervals between events come from
// monotonicNow(), so that a wall clock set back or forward cannot stretch them.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Timestamp now() const = 0;
    virtual MonotonicTime monotonicNow() const = 0;
};
