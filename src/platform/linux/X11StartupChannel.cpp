/*
 * Opens a private connection to an X display and sends text to its root window, cut into client
 * messages, with two queries beside that: the server's clock and the current workspace. open() is
 * the way in and hands out an object only once the connection works and its screen is found, so
 * the other methods use both without checking. serverTime() and broadcast() each make an unmapped
 * window for the one call and destroy it before they return. The queries and the broadcast block
 * until the server answers.
 */
#include "platform/linux/X11StartupChannel.h"

#include "platform/linux/X11Connection.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t chunkSize = 20; // the bytes of one format-8 client message

// xcb offers the screens only as a list to step through, so a number past its end runs the list
// out and gives nullptr.
const xcb_screen_t* screenNumber(xcb_connection_t* connection, int number)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; screens.rem > 0; ++i, xcb_screen_next(&screens)) {
        if (i == number)
            return screens.data;
    }
    return nullptr;
}

} // namespace

std::unique_ptr<X11StartupChannel> X11StartupChannel::open(const std::string& displayName)
{
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(displayName.c_str(), &screen);
    // xcb_connect returns an object even when it fails, so the error has to be asked for. It is
    // asked first because a failed connection has no setup to list screens from, and the failed
    // object still needs its xcb_disconnect.
    const xcb_screen_t* found = xcb_connection_has_error(connection) == 0 ? screenNumber(connection, screen) : nullptr;
    if (found == nullptr) {
        xcb_disconnect(connection);
        return nullptr;
    }
    // The constructor is private, out of reach of std::make_unique. From here the object owns the
    // connection and its destructor closes it.
    return std::unique_ptr<X11StartupChannel>(new X11StartupChannel(connection, screen, found->root));
}

X11StartupChannel::X11StartupChannel(xcb_connection_t* connection, int screen, std::uint32_t root)
    : m_connection(connection)
    , m_screen(screen)
    , m_root(root)
{
}

X11StartupChannel::~X11StartupChannel()
{
    xcb_disconnect(m_connection);
}

std::uint32_t X11StartupChannel::atom(const char* name)
{
    return x11::atom(m_connection, name);
}

// An unmapped window that only names a message, or hears its own property changes.
std::uint32_t X11StartupChannel::createWindow()
{
    const xcb_window_t window = xcb_generate_id(m_connection);
    // The values must stand in the order of their mask bits, lowest first: 1 for
    // override-redirect, then the event mask.
    const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, -100, -100, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    return window;
}

std::uint32_t X11StartupChannel::serverTime()
{
    // The server stamps a property change with its time; an empty append changes nothing.
    const xcb_window_t window = createWindow();
    xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    // Requests wait in xcb's buffer until flushed; without this the loop below could wait for an
    // event whose cause was not sent.
    xcb_flush(m_connection);
    std::uint32_t time = XCB_CURRENT_TIME;
    // A broken connection ends the loop with a null event, and the time stays XCB_CURRENT_TIME.
    while (xcb_generic_event_t* event = xcb_wait_for_event(m_connection)) {
        const bool found = (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY
            && reinterpret_cast<xcb_property_notify_event_t*>(event)->window == window;
        if (found)
            time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        std::free(event);
        if (found)
            break;
    }
    xcb_destroy_window(m_connection, window);
    return time;
}

std::optional<std::uint32_t> X11StartupChannel::currentDesktop()
{
    const xcb_atom_t property = atom("_NET_CURRENT_DESKTOP");
    if (property == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, property, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    if (reply == nullptr)
        return std::nullopt;
    std::optional<std::uint32_t> desktop;
    // A property that is not set still gets a reply, with format 0 and no value, so this test is
    // what turns it into nothing.
    if (reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        desktop = *static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    std::free(reply);
    return desktop;
}

void X11StartupChannel::broadcast(std::string_view message)
{
    const xcb_atom_t beginType = atom("_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t moreType = atom("_NET_STARTUP_INFO");
    const xcb_window_t window = createWindow();
    // The terminating nul travels too: it is how receivers know the message is whole.
    const std::string text = std::string(message) + '\0';
    // With its nul a message of 45 characters is 46 bytes and goes out as 20, 20 and 6; one of
    // exactly 20 needs a second message for the nul alone. The first has the begin type, and the
    // shared window ties the others to it.
    for (std::size_t offset = 0; offset < text.size(); offset += chunkSize) {
        // Zeroed each time, so the unused end of a short last chunk holds nuls and not leftovers.
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = window;
        event.type = offset == 0 ? beginType : moreType;
        const std::size_t length = std::min(chunkSize, text.size() - offset);
        std::memcpy(event.data.data8, text.data() + offset, length);
        xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
    // A round trip: the window manager has the message before the program can map a window.
    std::free(xcb_request_check(m_connection, xcb_destroy_window_checked(m_connection, window)));
}
