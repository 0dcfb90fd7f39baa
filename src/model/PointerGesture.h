#pragma once

#include "model/Geometry.h"

// One state of a press-and-move gesture, in content coordinates.
struct PointerGesture {
    Point startLocation;
    Point location;
    Size translation; // location minus startLocation

    static PointerGesture from(Point start, Point current)
    {
        return {start, current, {current.x - start.x, current.y - start.y}};
    }
};
