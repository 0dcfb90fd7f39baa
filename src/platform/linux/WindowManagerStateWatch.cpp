#include "platform/linux/WindowManagerStateWatch.h"

#include "platform/linux/X11Connection.h"

#include <QCoreApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

WindowManagerStateWatch::WindowManagerStateWatch(QWidget& window, Listener listener)
    : m_window(&window)
    , m_listener(std::move(listener))
{
    const auto qt = x11::qtConnection();
    if (!qt)
        return;
    m_connection = qt->connection;
    m_property = x11::atom(m_connection, "WM_STATE");
    // Qt asks for the property and structure changes of its top-level windows itself: it
    // follows WM_STATE and the mapping too, to know when a window is minimised.
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowManagerStateWatch::~WindowManagerStateWatch()
{
    if (m_connection != nullptr && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

std::optional<WindowManagerState> WindowManagerStateWatch::read(std::uint32_t window) const
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_property, m_property, 0, 2), nullptr);
    std::optional<WindowManagerState> state;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        state = windowManagerStateFromIcccm(*static_cast<const std::uint32_t*>(xcb_get_property_value(reply)));
    else if (reply != nullptr && reply->type == XCB_ATOM_NONE)
        state = WindowManagerState::withdrawn; // removed again before we asked
    std::free(reply);
    return state;
}

bool WindowManagerStateWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || !m_window)
        return false;
    // The window's native id, without making one for a window that has none yet.
    const WId ours = m_window->internalWinId();
    if (ours == 0)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window != ours || notify->atom != m_property || !m_listener.stateChanged)
            break;
        // ICCCM lets a window manager delete the property of a window it withdrew.
        const auto state = notify->state == XCB_PROPERTY_DELETE ? std::optional(WindowManagerState::withdrawn)
                                                                : read(notify->window);
        if (state)
            m_listener.stateChanged(*state);
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto* unmap = reinterpret_cast<const xcb_unmap_notify_event_t*>(event);
        if (unmap->window == ours && m_listener.unmapped)
            m_listener.unmapped();
        break;
    }
    default:
        break;
    }
    return false;
}
