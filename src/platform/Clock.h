#pragma once

#include <chrono>

// A reading that only ever moves forward, for measuring intervals between events.
using MonotonicTime = std::chrono::steady_clock::time_point;

// The two clocks the core reads, replaceable by a virtual clock in tests. Dates that
// are stored or shown come from now(); intervals between events come from
// monotonicNow(), so that a wall clock set back or forward cannot stretch them.
class Clock {
public:
    virtual ~Clock() = default;
    // The catalog's Timestamp; spelled out so that the platform's interfaces stand
    // below the catalog, which stores such dates.
    virtual std::chrono::system_clock::time_point now() const = 0;
    virtual MonotonicTime monotonicNow() const = 0;
};
