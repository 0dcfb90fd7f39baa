#include "platform/linux/X11KeyGrab.h"

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>

namespace {

// Num Lock (usually Mod2) and Caps Lock change the modifier state of every key press;
// a grab without them would stop working whenever one of them is on.
constexpr std::array<std::uint16_t, 4> lockVariants {
    0, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK};

// The modifiers that make a combination different; the lock keys are not among them.
constexpr std::uint16_t significantModifiers = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1
    | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

constexpr std::uint8_t badAccess = 10;

} // namespace

Expected<X11KeyGrab> X11KeyGrab::grab(xcb_connection_t* connection, _XDisplay* display, unsigned long keysym,
                                      std::uint16_t modifiers)
{
    if (connection == nullptr || display == nullptr)
        return Error {"no X11 display"};
    const auto keycode = static_cast<std::uint8_t>(XKeysymToKeycode(display, keysym));
    if (keycode == 0)
        return Error {"no key of this keyboard produces the hot key"};
    const auto root = static_cast<std::uint32_t>(DefaultRootWindow(display));

    std::array<xcb_void_cookie_t, lockVariants.size()> cookies {};
    for (std::size_t i = 0; i < lockVariants.size(); ++i) {
        cookies[i] = xcb_grab_key_checked(connection, 0, root, modifiers | lockVariants[i], keycode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    X11KeyGrab result(connection, root, keycode, modifiers);
    bool taken = false;
    bool failed = false;
    for (const auto cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            taken = taken || error->error_code == badAccess;
            failed = true;
            std::free(error);
        }
    }
    if (!failed)
        return result;
    // All or nothing: half a grab would work only with some lock keys on.
    result.release();
    return Error {taken ? "the hot key is held by another program" : "the X server refused the hot key"};
}

X11KeyGrab::X11KeyGrab(xcb_connection_t* connection, std::uint32_t root, std::uint8_t keycode, std::uint16_t modifiers)
    : m_connection(connection)
    , m_root(root)
    , m_keycode(keycode)
    , m_modifiers(modifiers)
{
}

X11KeyGrab::X11KeyGrab(X11KeyGrab&& other) noexcept
    : m_connection(other.m_connection)
    , m_root(other.m_root)
    , m_keycode(other.m_keycode)
    , m_modifiers(other.m_modifiers)
{
    other.m_connection = nullptr;
}

X11KeyGrab::~X11KeyGrab()
{
    release();
}

void X11KeyGrab::release()
{
    if (m_connection == nullptr)
        return;
    // Ungrabbing a variant that another client holds does not touch that client's grab.
    for (const auto variant : lockVariants)
        xcb_ungrab_key(m_connection, m_keycode, m_root, m_modifiers | variant);
    xcb_flush(m_connection);
    m_connection = nullptr;
}

bool X11KeyGrab::matches(std::uint8_t keycode, std::uint16_t state) const
{
    return keycode == m_keycode && (state & significantModifiers) == m_modifiers;
}
