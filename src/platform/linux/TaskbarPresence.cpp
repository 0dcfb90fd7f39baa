#include "platform/linux/TaskbarPresence.h"

#include "platform/linux/X11Connection.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>


namespace {

// The EWMH request to change the state of a mapped window: a client message to the root.
void requestSkipState(xcb_connection_t* connection, xcb_window_t window, bool skip)
{
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr)
        return;
    xcb_client_message_event_t message {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = x11::atom(connection, "_NET_WM_STATE");
    message.data.data32[0] = skip ? 1 : 0; // _NET_WM_STATE_ADD or _REMOVE
    message.data.data32[1] = x11::atom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    message.data.data32[2] = x11::atom(connection, "_NET_WM_STATE_SKIP_PAGER");
    message.data.data32[3] = 1; // a normal application asks
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

} // namespace

TaskbarPresence::TaskbarPresence(QWidget* window)
    : QObject(window)
    , m_window(window)
{
    if (window)
        window->installEventFilter(this);
}

void TaskbarPresence::setShowsInTaskbar(bool shows)
{
    m_shows = shows;
    apply();
}

bool TaskbarPresence::eventFilter(QObject* watched, QEvent* event)
{
    // After Qt has mapped the window with its own idea of the state.
    if (watched == m_window && event->type() == QEvent::Show && !m_shows)
        QTimer::singleShot(0, this, &TaskbarPresence::apply);
    return false;
}

void TaskbarPresence::apply()
{
    if (!m_window || !m_window->isVisible())
        return;
    const auto x11 = x11::qtConnection();
    if (!x11)
        return;
    requestSkipState(x11->connection, static_cast<xcb_window_t>(m_window->winId()), !m_shows);
}
