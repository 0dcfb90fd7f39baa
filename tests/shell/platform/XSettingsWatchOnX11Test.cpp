// The XSETTINGS manager followed on a real X server: a small manager of the test's own, on
// a connection of its own, starts, rewrites its settings, is replaced by another and quits.
// Run by the whole-program script under Xvfb; skipped elsewhere.
#include "platform/linux/XSettingsWatch.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Waits for the server's reply. The 0 asks for the atom to be created if it does not exist yet, so
// the test does not depend on who named it first.
xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name)
{
    auto* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t {XCB_ATOM_NONE};
    // The caller owns an xcb reply; freeing a null one does nothing.
    std::free(reply);
    return atom;
}

// One string setting, least significant byte first.
std::vector<std::uint8_t> oneSetting(const std::string& name, const std::string& value, std::uint32_t serial)
{
    // Zero in the first byte means least significant byte first, and three unused bytes follow.
    std::vector<std::uint8_t> bytes = {0, 0, 0, 0};
    const auto card = [&](std::uint32_t number, int width) {
        for (int i = 0; i < width; ++i)
            bytes.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
    };
    // Rounds the whole buffer up to a multiple of four, which works because each text begins on
    // such a boundary.
    const auto padded = [&](const std::string& text) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    };
    card(serial, 4);
    card(1, 4);
    bytes.push_back(1);
    bytes.push_back(0);
    card(static_cast<std::uint32_t>(name.size()), 2);
    padded(name);
    // The setting's last change gets the same serial as the whole property.
    card(serial, 4);
    card(static_cast<std::uint32_t>(value.size()), 4);
    padded(value);
    return bytes;
}

// A settings manager as the freedesktop convention has it: a window of its own owning
// _XSETTINGS_S0, announced to the root window with a MANAGER message.
class FixtureManager {
public:
    FixtureManager() : m_connection(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_root = screen->root;
        m_window = xcb_generate_id(m_connection);
        // The window is never mapped. It exists to own the selection and to carry the settings
        // property.
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        m_selection = atomNamed(m_connection, "_XSETTINGS_S0");
        m_property = atomNamed(m_connection, "_XSETTINGS_SETTINGS");
    }
    // Closing the connection also makes the server destroy the window, so a manager that never
    // called quit() still leaves nothing behind.
    ~FixtureManager() { xcb_disconnect(m_connection); }

    // Can be called before the selection is taken, as the test does, so that the settings are
    // already in place when the manager is announced.
    void publish(const std::string& iconTheme, std::uint32_t serial)
    {
        const auto bytes = oneSetting("Net/IconThemeName", iconTheme, serial);
        // Format 8 makes the length a count of bytes and keeps the server from swapping them; the
        // byte order is told by the data itself.
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, m_property, m_property, 8,
                            static_cast<std::uint32_t>(bytes.size()), bytes.data());
        xcb_flush(m_connection);
    }

    // Ownership is taken before the announcement, so a client that reacts to the message by asking
    // for the owner finds this window.
    void takeSelection()
    {
        xcb_set_selection_owner(m_connection, m_window, m_selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m_root;
        message.type = atomNamed(m_connection, "MANAGER");
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[1] = m_selection;
        message.data.data32[2] = m_window;
        // Reaches the clients that selected structure events on the root window, which is how a
        // watcher on another connection hears of a new manager.
        xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&message));
        xcb_flush(m_connection);
    }

    // Destroying the owner's window leaves the selection without an owner. The connection stays
    // open for the destructor to close.
    void quit()
    {
        xcb_destroy_window(m_connection, m_window);
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_window_t m_window = 0;
    xcb_atom_t m_selection = 0;
    xcb_atom_t m_property = 0;
};

// Uses a text of its own for a missing manager, since a manager without this setting would give an
// empty string.
std::string iconTheme(const XSettingsWatch& watch)
{
    return watch.settings() ? watch.settings()->text("Net/IconThemeName") : "(no manager)";
}

TEST(XSettingsWatchOnX11, FollowsTheManagerItsChangesAndItsSuccessor)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X11 display";
    XSettingsWatch watch;
    // Expects a display on which no settings manager is running yet.
    EXPECT_EQ(iconTheme(watch), "(no manager)");

    FixtureManager first;
    first.publish("Crimson", 1);
    first.takeSelection();
    // Waiting runs the event loop, through which the watch gets its X events; the text printed on
    // failure is the last theme seen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return iconTheme(watch) == "Crimson"; }, 5000)) << iconTheme(watch);

    first.publish("Azure", 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return iconTheme(watch) == "Azure"; }, 5000)) << iconTheme(watch);

    // The first manager's window lives on with "Azure" on it, so the watch has to move to the new
    // owner's window.
    FixtureManager second;
    // The serial 1 is lower than the 2 last published by the first manager; a successor counts
    // from its own start and must still be believed.
    second.publish("Papirus", 1);
    second.takeSelection();
    ASSERT_TRUE(QTest::qWaitFor([&] { return iconTheme(watch) == "Papirus"; }, 5000)) << iconTheme(watch);

    second.quit();
    // The first window still exists here but no longer owns the selection, so its "Azure" must not
    // come back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return iconTheme(watch) == "(no manager)"; }, 5000)) << iconTheme(watch);
}

} // namespace
