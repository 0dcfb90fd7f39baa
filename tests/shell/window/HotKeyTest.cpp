#include "shell/window/HotKey.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <memory>
#include <xcb/xcb.h>

// These tests need an X server (they run under Xvfb from the whole-program test script)
// and xdotool to press keys; elsewhere they are skipped.
namespace {

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool typeHotKey()
{
    return std::system("xdotool key ctrl+alt+space") == 0;
}

// Another X client, the way another program would hold a key.
class OtherClient {
public:
    OtherClient() : m_connection(xcb_connect(nullptr, nullptr)) { }
    ~OtherClient() { xcb_disconnect(m_connection); }

    // Grabs Control+Alt+Space without lock keys; false when the server refused.
    bool grabHotKey(std::uint8_t keycode)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const auto cookie = xcb_grab_key_checked(m_connection, 0, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, keycode,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
        std::free(error);
        return error == nullptr;
    }

private:
    xcb_connection_t* m_connection;
};

std::uint8_t spaceKeycode()
{
    // The keycode of the space bar: the one whose grab the hot key is refused for.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const auto first = setup->min_keycode;
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - first + 1);
    auto* reply = xcb_get_keyboard_mapping_reply(connection, xcb_get_keyboard_mapping(connection, first, count), nullptr);
    std::uint8_t found = 0;
    if (reply != nullptr) {
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
        for (int i = 0; i < count * reply->keysyms_per_keycode && found == 0; ++i) {
            if (symbols[i] == XK_space)
                found = static_cast<std::uint8_t>(first + i / reply->keysyms_per_keycode);
        }
        std::free(reply);
    }
    xcb_disconnect(connection);
    return found;
}

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name)
{
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

// A 32-bit property of a window, if it has one.
std::optional<std::uint32_t> cardinalProperty(xcb_connection_t* connection, xcb_window_t window, const char* name)
{
    auto* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atomNamed(connection, name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
        nullptr);
    std::optional<std::uint32_t> value;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

// The X server's time now, as a client learns it: from the event of a property change.
std::uint32_t serverTimeNow()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 1, "t");
    xcb_flush(connection);
    std::uint32_t time = 0;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const bool property = (event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY;
        if (property)
            time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        std::free(event);
        if (property)
            break;
    }
    xcb_disconnect(connection);
    return time;
}

TEST(HotKey, OnePressOfControlAltSpaceIsOneActivation)
{
    if (!onX11())
        GTEST_SKIP() << "needs an X11 display";
    auto hotKey = HotKey::create();
    ASSERT_TRUE(hotKey) << hotKey.error().description;
    QSignalSpy activations(hotKey.value().get(), &HotKey::activated);
    ASSERT_TRUE(typeHotKey());
    ASSERT_TRUE(activations.wait(5000));
    ASSERT_TRUE(typeHotKey());
    ASSERT_TRUE(activations.wait(5000));
    EXPECT_EQ(activations.count(), 2);
}

TEST(HotKey, AWindowShownForAPressCarriesThePressTime)
{
    // Window managers that prevent focus stealing give a newly shown window the keyboard
    // only when its user time is that of the latest input; the hot key's press is it.
    if (!onX11())
        GTEST_SKIP() << "needs an X11 display";
    auto hotKey = HotKey::create();
    ASSERT_TRUE(hotKey) << hotKey.error().description;
    QWidget window;
    QObject::connect(hotKey.value().get(), &HotKey::activated, &window, [&window] { window.show(); });
    const std::uint32_t beforePress = serverTimeNow();
    ASSERT_NE(beforePress, 0u);
    QSignalSpy activations(hotKey.value().get(), &HotKey::activated);
    ASSERT_TRUE(typeHotKey());
    ASSERT_TRUE(activations.wait(5000));
    ASSERT_TRUE(window.isVisible());

    auto* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const auto topLevel = static_cast<xcb_window_t>(window.winId());
    const xcb_window_t timeWindow = cardinalProperty(connection, topLevel, "_NET_WM_USER_TIME_WINDOW").value_or(topLevel);
    const auto userTime = cardinalProperty(connection, timeWindow, "_NET_WM_USER_TIME");
    ASSERT_TRUE(userTime.has_value()) << "the window was shown without a user time";
    EXPECT_GE(*userTime, beforePress) << "the window carries a time from before the press";
}

TEST(HotKey, AKeyHeldByAnotherProgramIsRefusedAndReleasedKeysAreFree)
{
    if (!onX11())
        GTEST_SKIP() << "needs an X11 display";
    const std::uint8_t keycode = spaceKeycode();
    ASSERT_NE(keycode, 0);
    {
        OtherClient other;
        ASSERT_TRUE(other.grabHotKey(keycode));
        const auto refused = HotKey::create();
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().description, "the hot key is held by another program");
    }
    {
        // The server lets go of the other client's grab once it has noticed the
        // disconnection, which may come a moment after xcb_disconnect() returned.
        auto hotKey = HotKey::create();
        for (int attempt = 0; !hotKey && attempt < 250; ++attempt) {
            QTest::qWait(20);
            hotKey = HotKey::create();
        }
        ASSERT_TRUE(hotKey) << "the other program is gone";
        OtherClient other;
        EXPECT_FALSE(other.grabHotKey(keycode)) << "held while the hot key lives";
    }
    OtherClient other;
    EXPECT_TRUE(other.grabHotKey(keycode)) << "a destroyed hot key lets go of the key";
}

} // namespace
