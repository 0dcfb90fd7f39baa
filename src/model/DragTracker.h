#pragma once

#include "model/Geometry.h"

// Carries only the pointer location during a drag, so that a pointer move redraws
// the floating icon and nothing else. The model assigns it and reports the change as
// ModelProperty::trackerLocation.
class DragTracker {
public:
    DragTracker() = default;
    DragTracker(const DragTracker&) = delete;
    DragTracker& operator=(const DragTracker&) = delete;

    Point location() const { return m_location; }
    void setLocation(Point location) { m_location = location; }

private:
    Point m_location {0, 0};
};
