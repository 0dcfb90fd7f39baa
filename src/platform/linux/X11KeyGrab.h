#pragma once

#include "base/Expected.h"

#include <cstdint>

struct xcb_connection_t;
struct _XDisplay;

// A key combination grabbed on the root window, so that the X server sends this client
// every press of it whatever window has the focus. The grab covers the combination with
// and without Num Lock and Caps Lock, and is released when the object goes.
class X11KeyGrab {
public:
    // Modifier bits as X11 defines them (ControlMask, Mod1Mask, ...).
    static Expected<X11KeyGrab> grab(xcb_connection_t* connection, _XDisplay* display, unsigned long keysym,
                                     std::uint16_t modifiers);

    X11KeyGrab(X11KeyGrab&& other) noexcept;
    X11KeyGrab& operator=(X11KeyGrab&&) = delete;
    X11KeyGrab(const X11KeyGrab&) = delete;
    X11KeyGrab& operator=(const X11KeyGrab&) = delete;
    ~X11KeyGrab();

    // Whether a key press with this key code and modifier state is the combination;
    // the lock keys do not count.
    bool matches(std::uint8_t keycode, std::uint16_t state) const;
    // The key of the combination, whatever the modifiers: its release ends a press even
    // when the modifiers were let go first.
    bool isKey(std::uint8_t keycode) const { return keycode == m_keycode; }
    // The grab's window: events of the grab arrive for it, never for one of ours.
    std::uint32_t root() const { return m_root; }

private:
    X11KeyGrab(xcb_connection_t* connection, std::uint32_t root, std::uint8_t keycode, std::uint16_t modifiers);
    void release();

    xcb_connection_t* m_connection;
    std::uint32_t m_root;
    std::uint8_t m_keycode;
    std::uint16_t m_modifiers;
};
