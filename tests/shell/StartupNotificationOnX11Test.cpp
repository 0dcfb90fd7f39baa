/*
 * Launches desktop entries on a real X display and checks the startup messages that reach the root
 * window, seen from a second connection to the same server. The recorder writes the entries and
 * tells which id a started program got, the listener gathers the pieces of each message, and parse
 * turns the joined text into fields to compare. The listener has to be connected before a launch,
 * because the server passes events on just to clients that have already asked for them. Reading
 * the messages empties the queue, so a test sees what arrived since its previous read.
 */
#include "platform/linux/DesktopEntryLauncher.h"

#include "support/ScopedEnvironment.h"
#include "support/StartupIdRecorder.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Launches under an X display announce themselves on the root window. These tests need an
// X server (they run under Xvfb from the whole-program test script); elsewhere they are
// skipped.
namespace {

// The platform name is known once the application object exists, which main creates before it runs
// the tests.
bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// One startup message, read the way the protocol says: a type before the colon, then
// KEY=VALUE pairs whose values may be quoted and may escape any character with '\'.
struct Message {
    std::string type;
    std::map<std::string, std::string> fields;
};

Message parse(const std::string& text)
{
    Message message;
    const std::size_t colon = text.find(':');
    message.type = text.substr(0, colon);
    std::size_t at = colon + 1;
    while (at < text.size()) {
        // Skips the blank after the colon and those between pairs; the value loop below stops on a
        // blank without stepping over it.
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t equals = text.find('=', at);
        const std::string key = text.substr(at, equals - at);
        std::string value;
        bool quoted = false;
        // Reads NAME="Say \"Hi\"" as Say "Hi": the outer quotes switch the quoted state and are
        // dropped, an escaped quote is taken as text and switches nothing, and a blank ends the
        // value only outside quotes.
        for (at = equals + 1; at < text.size(); ++at) {
            const char c = text[at];
            if (c == '\\' && at + 1 < text.size())
                value += text[++at];
            else if (c == '"')
                quoted = !quoted;
            else if (c == ' ' && !quoted)
                break;
            else
                value += c;
        }
        // A key that comes twice keeps its last value.
        message.fields[key] = value;
    }
    return message;
}

// Another client on the display that listens on the root window, as window managers and
// taskbars do.
class RootListener {
public:
    RootListener()
        : m_connection(xcb_connect(nullptr, nullptr))
        , m_root(xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root)
        , m_begin(atom("_NET_STARTUP_INFO_BEGIN"))
        , m_more(atom("_NET_STARTUP_INFO"))
    {
        // One mask serves both uses: it brings the property changes serverTime() waits for, and
        // the client messages sent to the root window under this mask. Client messages have no
        // mask of their own; they reach whoever selected the mask the sender names.
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        // Checking the request waits for the server's answer, so the selection is in force before
        // the constructor returns and before any launch.
        std::free(xcb_request_check(m_connection,
                                    xcb_change_window_attributes_checked(m_connection, m_root, XCB_CW_EVENT_MASK, &mask)));
    }
    ~RootListener() { xcb_disconnect(m_connection); }
    RootListener(const RootListener&) = delete;
    RootListener& operator=(const RootListener&) = delete;

    // The whole messages that reached the root window since the last call, in order.
    std::vector<Message> messages()
    {
        // A round trip: whatever the server passed on before it is in our queue now.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        std::vector<Message> whole;
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            // The top bit marks an event sent by another client rather than made by the server.
            // Startup messages are sent that way, so the bit is masked off before the type is
            // compared.
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE)
                collect(*reinterpret_cast<xcb_client_message_event_t*>(event), whole);
            std::free(event);
        }
        return whole;
    }

    // The server's time now: the stamp of a change to a property of the root window.
    std::uint32_t serverTime()
    {
        // Writing no bytes still counts as a change, so the server answers with a property event
        // that carries its own time.
        const xcb_atom_t property = atom("TILEWARDEN_TEST_CLOCK");
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, property, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(m_connection);
        std::uint32_t time = 0;
        // Events read while waiting are freed, client messages among them, so call this before the
        // launch whose messages matter. A broken connection ends the loop and gives 0, which the
        // caller has to reject.
        while (time == 0) {
            xcb_generic_event_t* event = xcb_wait_for_event(m_connection);
            if (event == nullptr)
                break;
            const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && notify->atom == property)
                time = notify->time;
            std::free(event);
        }
        return time;
    }

    // The workspace a window manager says is shown, if one runs.
    std::optional<std::string> currentDesktop()
    {
        auto* reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, m_root, atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        std::optional<std::string> desktop;
        // The length is in bytes, so 4 means one whole 32-bit number. Without the property the
        // format is 0 and the result stays empty.
        if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
            desktop = std::to_string(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply)));
        std::free(reply);
        return desktop;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        // The 0 asks the server to create the atom if it does not exist yet. The listener may be
        // the first to name it, and a later sender then gets the same number.
        auto* reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply != nullptr ? reply->atom : xcb_atom_t {XCB_ATOM_NONE};
        std::free(reply);
        return found;
    }

    // Puts a message together from pieces of 20 bytes: the first has the begin type, the others
    // the second type. Pieces are joined by the window they name, so messages of two senders may
    // arrive mixed.
    void collect(const xcb_client_message_event_t& event, std::vector<Message>& whole)
    {
        if (event.format != 8 || (event.type != m_begin && event.type != m_more))
            return;
        std::string& text = m_partial[event.window];
        // A new beginning drops what an unfinished message for the same window left behind.
        if (event.type == m_begin)
            text.clear();
        const char* bytes = reinterpret_cast<const char*>(event.data.data8);
        const std::size_t length = strnlen(bytes, 20);
        text.append(bytes, length);
        // A zero byte ends the message, and a length under 20 means one was found. A text of 45
        // characters comes as 20, 20 and 5; one of exactly 40 needs a third piece that starts with
        // the zero byte.
        if (length < 20) {
            whole.push_back(parse(text));
            m_partial.erase(event.window);
        }
    }

    // The connection must stay declared first: members are initialised in this order, and the root
    // window and the atoms are fetched through it.
    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    xcb_atom_t m_begin;
    xcb_atom_t m_more;
    std::map<xcb_window_t, std::string> m_partial;
};

bool endsWith(const std::string& text, const std::string& end)
{
    // The size check comes first, since the subtraction would wrap around for a text shorter than
    // its ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class StartupNotificationOnX11 : public testing::Test {
protected:
    void SetUp() override
    {
        if (!onX11())
            GTEST_SKIP() << "needs an X11 display";
        // Connects only after the platform check, so without an X display no connection is tried;
        // that is why the listener is optional.
        listener.emplace();
    }

    StartupIdRecorder recorder;
    std::optional<RootListener> listener;
};

TEST_F(StartupNotificationOnX11, EachLaunchIsAnnouncedUnderTheIdItsProgramGets)
{
    // The name is escaped twice. The entry file holds two backslashes after C++ has read the
    // literal, and the desktop entry format turns those into the single one expected in NAME.
    const std::string entry = recorder.entry(
        "say-hi", "Name=Say \"Hi\" \\\\ Tool\nIcon=utilities-terminal\nStartupWMClass=SayHi\nStartupNotify=true\n");
    std::vector<std::string> ids;
    // Both launches use the same entry and the same time, so the ids can differ only in the part
    // before the time.
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        ASSERT_TRUE(desktop_entry_launcher::launch(entry, 4242).hasValue());
        const auto id = recorder.recorded("say-hi");
        ASSERT_TRUE(id);
        EXPECT_TRUE(endsWith(*id, "_TIME4242")) << *id;
        ids.push_back(*id);

        // The whole map is compared, so a key too many fails the test as much as a missing one.
        std::map<std::string, std::string> expected {
            {"ID", *id},
            {"NAME", "Say \"Hi\" \\ Tool"},
            {"SCREEN", "0"},
            {"BIN", "record-startup-id"},
            {"ICON", "utilities-terminal"},
            {"TIMESTAMP", "4242"},
            {"WMCLASS", "SayHi"},
            {"APPLICATION_ID", entry},
        };
        // The workspace is expected only if a window manager publishes one; a bare Xvfb has none.
        if (const auto desktop = listener->currentDesktop())
            expected["DESKTOP"] = *desktop;
        const auto messages = listener->messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].type, "new");
        EXPECT_EQ(messages[0].fields, expected);
    }
    EXPECT_NE(ids[0], ids[1]);
}

TEST_F(StartupNotificationOnX11, WithoutAnEventTimeTheServersTimeStandsIn)
{
    const std::string entry = recorder.entry("tool", "Name=Tool\nStartupNotify=true\n");
    const std::uint32_t before = listener->serverTime();
    ASSERT_NE(before, 0u);
    // Empties the queue, so that the single message counted below belongs to this launch.
    listener->messages();
    ASSERT_TRUE(desktop_entry_launcher::launch(entry, 0).hasValue());
    const auto id = recorder.recorded("tool");
    ASSERT_TRUE(id);
    const auto messages = listener->messages();
    ASSERT_EQ(messages.size(), 1u);
    const std::string time = messages[0].fields.at("TIMESTAMP");
    // Equal is allowed, as the launch may fall in the same millisecond as the clock reading.
    EXPECT_GE(std::stoul(time), before);
    EXPECT_TRUE(endsWith(*id, "_TIME" + time)) << *id;
}

TEST_F(StartupNotificationOnX11, AProgramThatCannotStartIsWithdrawn)
{
    // The working folder does not exist, so the start fails after the launch has been announced.
    // The removal must carry the announced id and no other field.
    const std::string entry
        = recorder.entry("nowhere", "Name=Nowhere\nStartupNotify=true\nPath=/nonexistent/folder\n");
    EXPECT_FALSE(desktop_entry_launcher::launch(entry, 4242).hasValue());
    const auto messages = listener->messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].type, "new");
    EXPECT_EQ(messages[1].type, "remove");
    EXPECT_EQ(messages[1].fields, (std::map<std::string, std::string> {{"ID", messages[0].fields.at("ID")}}));
}

TEST_F(StartupNotificationOnX11, EntriesWithoutStartupNotifyAreNeitherAnnouncedNorGivenAnId)
{
    ScopedEnvironment environment;
    // A program inherits this process's environment, so an old id left there would reach it unless
    // the launch takes it out.
    environment.set("DESKTOP_STARTUP_ID", "stale_TIME1");
    ASSERT_TRUE(desktop_entry_launcher::launch(recorder.entry("plain", "Name=Plain\n"), 4242).hasValue());
    EXPECT_EQ(recorder.recorded("plain"), "none");
    EXPECT_TRUE(listener->messages().empty());
}

} // namespace
