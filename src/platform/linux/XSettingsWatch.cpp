#include "platform/linux/XSettingsWatch.h"

#include "platform/linux/X11Connection.h"

#include <QCoreApplication>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace {

// Frees an xcb reply, which belongs to the caller, on every way out of a function. A copy would
// free it twice, so keep it a local where it is made, and test it before using the arrow.
template <class Reply>
struct Freed {
    Reply* reply;
    ~Freed() { std::free(reply); }
    Reply* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

// The events this client receives from a window and those it adds. The mask is one per
// client and window: what Qt asked for on the same connection stays.
std::uint32_t withEvents(xcb_connection_t* connection, xcb_get_window_attributes_cookie_t asked, std::uint32_t mask)
{
    const Freed<xcb_get_window_attributes_reply_t> attributes {
        xcb_get_window_attributes_reply(connection, asked, nullptr)};
    return attributes ? attributes->your_event_mask | mask : 0;
}

xcb_atom_t atomOf(xcb_connection_t* connection, xcb_intern_atom_cookie_t asked)
{
    const Freed<xcb_intern_atom_reply_t> reply {xcb_intern_atom_reply(connection, asked, nullptr)};
    return reply ? reply->atom : xcb_atom_t {XCB_ATOM_NONE};
}

xcb_intern_atom_cookie_t askAtom(xcb_connection_t* connection, const std::string& name)
{
    return xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
}

} // namespace

XSettingsWatch::XSettingsWatch(QObject* parent) : QObject(parent)
{
    const auto qt = x11::qtConnection();
    if (!qt)
        return;
    m_connection = qt->connection;
    const int screen = DefaultScreen(qt->display);
    m_root = RootWindow(qt->display, screen);
    // Asked for together, answered in one round trip: the start waits for these.
    const auto selection = askAtom(m_connection, "_XSETTINGS_S" + std::to_string(screen));
    const auto property = askAtom(m_connection, "_XSETTINGS_SETTINGS");
    const auto managerMessage = askAtom(m_connection, "MANAGER");
    const auto rootAttributes = xcb_get_window_attributes(m_connection, m_root);
    m_selection = atomOf(m_connection, selection);
    m_property = atomOf(m_connection, property);
    m_managerMessage = atomOf(m_connection, managerMessage);
    // A manager that starts announces itself to the root window's structure listeners.
    // The root window never goes, so nothing is waited for.
    if (const std::uint32_t events = withEvents(m_connection, rootAttributes, XCB_EVENT_MASK_STRUCTURE_NOTIFY))
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &events);
    QCoreApplication::instance()->installNativeEventFilter(this);
    findManager();
}

XSettingsWatch::~XSettingsWatch()
{
    // A null connection means the filter was not installed, and the application object may be gone
    // before this one.
    if (m_connection != nullptr && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void XSettingsWatch::findManager()
{
    const Freed<xcb_get_selection_owner_reply_t> owner {
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, m_selection), nullptr)};
    m_manager = owner ? owner->owner : xcb_window_t {XCB_WINDOW_NONE};
    m_settings.reset();
    if (m_manager == XCB_WINDOW_NONE)
        return;
    const std::uint32_t events = withEvents(m_connection, xcb_get_window_attributes(m_connection, m_manager),
                                            XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    if (events == 0) {
        m_manager = XCB_WINDOW_NONE; // gone already
        return;
    }
    // Checked, so that a manager that quit meanwhile costs no error message from Qt. The
    // settings are asked for after it, in the same round trip: the server answers in
    // order, so a change after them is one this client hears of.
    const auto selected = xcb_change_window_attributes_checked(m_connection, m_manager, XCB_CW_EVENT_MASK, &events);
    readSettings();
    std::free(xcb_request_check(m_connection, selected));
}

void XSettingsWatch::readSettings()
{
    // Cleared first, so that each early return below leaves nothing rather than stale values.
    m_settings.reset();
    if (m_manager == XCB_WINDOW_NONE)
        return;
    // Far more than any manager writes; a longer property is cut short and then refused.
    constexpr std::uint32_t maximumWords = 1 << 16;
    // The length counts units of four bytes, so 65536 of them allow 262144 bytes.
    const Freed<xcb_get_property_reply_t> reply {xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, m_manager, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, maximumWords),
        nullptr)};
    if (!reply || reply->format != 8)
        return;
    const auto* bytes = static_cast<const std::uint8_t*>(xcb_get_property_value(reply.reply));
    m_settings = XSettings::parse({bytes, static_cast<std::size_t>(xcb_get_property_value_length(reply.reply))});
}

bool XSettingsWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client, as announcements are: 161 becomes 33, a
    // client message.
    switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (m_manager != XCB_WINDOW_NONE && notify->window == m_manager && notify->atom == m_property) {
            readSettings();
            Q_EMIT changed();
        }
        break;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        if (m_manager != XCB_WINDOW_NONE && destroyed->window == m_manager) {
            // Another manager may own the selection by now; if none does, this empties the
            // settings.
            findManager();
            Q_EMIT changed();
        }
        break;
    }
    case XCB_CLIENT_MESSAGE: {
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        // Managers of other selections announce themselves with the same message type, so the
        // second data word, which names the selection, decides.
        if (client->window == m_root && client->type == m_managerMessage && client->format == 32
            && client->data.data32[1] == m_selection) {
            findManager();
            Q_EMIT changed();
        }
        break;
    }
    default:
        break;
    }
    // False in every case, so Qt still handles the events seen here.
    return false;
}
