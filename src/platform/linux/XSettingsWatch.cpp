/*
 * Holds a copy of the settings that the owner of an X selection publishes, and emits changed()
 * after reading them again. The constructor looks up the atoms, listens on the root window,
 * installs the event filter and calls findManager(), which finds the owner, subscribes to it and
 * goes on to readSettings(). After that nativeEventFilter() starts the work: a rewritten property
 * leads to readSettings(), a destroyed owner or a newly announced one to findManager(). Without an
 * X connection of Qt's the constructor stops early and the settings stay empty.
 */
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

// Adds to the events this client receives from `window` without dropping those Qt
// asked for on the same connection (the mask is one per client and window).
void addEventMask(xcb_connection_t* connection, xcb_window_t window, std::uint32_t mask)
{
    const Freed<xcb_get_window_attributes_reply_t> attributes {
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr)};
    if (!attributes)
        return; // the window is gone already
    // A change replaces the whole mask, so the old bits go back in: 0x400000 held and 0x20000
    // added are written as 0x420000.
    const std::uint32_t events = attributes->your_event_mask | mask;
    // Checked, so that a manager that quit meanwhile costs no error message from Qt.
    std::free(xcb_request_check(connection,
                                xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &events)));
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
    m_selection = x11::atom(m_connection, "_XSETTINGS_S" + std::to_string(screen));
    m_property = x11::atom(m_connection, "_XSETTINGS_SETTINGS");
    m_managerMessage = x11::atom(m_connection, "MANAGER");
    // A manager that starts announces itself to the root window's structure listeners.
    addEventMask(m_connection, m_root, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    QCoreApplication::instance()->installNativeEventFilter(this);
    // The root window is listened to before this lookup, so a manager starting in between is
    // either found here or announced afterwards. No changed() is emitted for this first read.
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
    if (m_manager != XCB_WINDOW_NONE)
        addEventMask(m_connection, m_manager, XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    // Read only after subscribing, so that a rewrite in between still brings an event. Without a
    // manager the call clears the old settings.
    readSettings();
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
