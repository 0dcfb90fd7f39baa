#pragma once

#include "platform/Clock.h"

#include <chrono>

// The wall clock.
class SystemClock final : public Clock {
public:
    Timestamp now() const override { return std::chrono::system_clock::now(); }
};
