#pragma once

#include "catalog/Timestamp.h"

// Wall-clock time, replaceable by a virtual clock in tests.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Timestamp now() const = 0;
};
