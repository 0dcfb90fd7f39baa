#pragma once

#include "model/Geometry.h"

#include <functional>

// Carries only the pointer location during a drag, so that a pointer move redraws
// the floating icon and nothing else.
class DragTracker {
public:
    DragTracker() = default;
    DragTracker(const DragTracker&) = delete;
    DragTracker& operator=(const DragTracker&) = delete;

    Point location() const { return m_location; }
    void setLocation(Point location)
    {
        if (m_willChange)
            m_willChange();
        m_location = location;
    }

    // Called before every assignment of the location.
    void setWillChange(std::function<void()> willChange) { m_willChange = std::move(willChange); }

private:
    Point m_location {0, 0};
    std::function<void()> m_willChange;
};
