#pragma once

#include <cstdint>

class QEvent;

// The time of the user's last key press or click, as the window system stamped it (the X
// server's time on X11). A program started for that action hands it to the window
// manager, which then lets the program's window come to the front.
class UserActionTime {
public:
    // Keeps the time of a key press or a mouse button press or release; other events
    // change nothing.
    void note(const QEvent& event);
    // 0 until an action was noted: unknown.
    std::uint32_t last() const { return m_last; }

private:
    std::uint32_t m_last = 0;
};
