// WM_STATE followed on a real X server: the test plays the window manager on a connection
// of its own, writing and removing the property on the watched window and on another;
// then both windows are unmapped.
// Run by the whole-program script under Xvfb; skipped elsewhere.
#include "platform/linux/WindowManagerStateWatch.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Another client writing WM_STATE as a window manager does: a state and no icon window.
class FixtureWindowManager {
public:
    FixtureWindowManager() : m_connection(xcb_connect(nullptr, nullptr))
    {
        const char* name = "WM_STATE";
        auto* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
            nullptr);
        m_property = reply != nullptr ? reply->atom : xcb_atom_t {XCB_ATOM_NONE};
        std::free(reply);
    }
    ~FixtureWindowManager() { xcb_disconnect(m_connection); }

    void write(WId window, std::uint32_t state)
    {
        const std::uint32_t value[] = {state, XCB_WINDOW_NONE};
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), m_property,
                            m_property, 32, 2, value);
        xcb_flush(m_connection);
    }

    void remove(WId window)
    {
        xcb_delete_property(m_connection, static_cast<xcb_window_t>(window), m_property);
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection;
    xcb_atom_t m_property = XCB_ATOM_NONE;
};

TEST(WindowManagerStateWatchOnX11, HearsEachStateOfItsWindowAndNoOtherWindows)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X11 display";
    QWidget watched;
    QWidget other;
    std::string heard;
    const auto hear = [&heard](const std::string& what) { heard += (heard.empty() ? "" : " ") + what; };
    WindowManagerStateWatch watch(watched, {.stateChanged = [&](WindowManagerState state) { hear(toString(state)); },
                                            .unmapped = [&] { hear("Unmapped"); }});
    watched.show();
    other.show();
    const auto heardSoon = [&heard](const std::string& expected) {
        return QTest::qWaitFor([&] { return heard == expected; }, 5000);
    };

    FixtureWindowManager windowManager;
    windowManager.write(watched.winId(), 1);
    ASSERT_TRUE(heardSoon("Normal")) << heard;
    // Another window's state is not this watch's: only the state after it is heard.
    windowManager.write(other.winId(), 3);
    windowManager.write(watched.winId(), 3);
    ASSERT_TRUE(heardSoon("Normal Iconic")) << heard;
    windowManager.write(watched.winId(), 1);
    ASSERT_TRUE(heardSoon("Normal Iconic Normal")) << heard;
    windowManager.remove(watched.winId());
    ASSERT_TRUE(heardSoon("Normal Iconic Normal Withdrawn")) << heard;
    windowManager.write(watched.winId(), 0);
    ASSERT_TRUE(heardSoon("Normal Iconic Normal Withdrawn Withdrawn")) << heard;
    // Only this window's unmapping.
    other.hide();
    watched.hide();
    EXPECT_TRUE(heardSoon("Normal Iconic Normal Withdrawn Withdrawn Unmapped")) << heard;
}

} // namespace
