// The real-desktop tests' look at the X screen, and another program for them to switch to:
//   desktop_probe save FILE            saves the whole screen as a PNG picture
//   desktop_probe save FILE X Y W H    saves an area of it, eight times as large
//   desktop_probe contrast X Y W H     prints the lightness (0-255) of the area's most common
//                                      colour (its background) and the largest difference
//                                      from it found in the area (how well a symbol stands out)
//   desktop_probe window TITLE         shows an ordinary window until it is killed; like most
//                                      programs it tells the window manager the time of each
//                                      key press and click in it (_NET_WM_USER_TIME)
//   desktop_probe activate-when-iconic WINDOW SECONDS
//                                      waits for the window manager to minimise WINDOW (its
//                                      WM_STATE becomes Iconic) and activates it at that very
//                                      moment, as a taskbar does on a click; fails if that does
//                                      not happen within SECONDS
//   desktop_probe root #rrggbb         gives the root window a picture of one colour, as
//                                      wallpaper setters do: as its background and named in
//                                      _XROOTPMAP_ID, where compositors look for the desktop
//   desktop_probe desktop #rrggbb      shows a desktop window of one colour over the whole
//                                      screen, below every other, until it is killed: what a
//                                      compositor that draws no root picture (KWin) shows
//   desktop_probe compositing          succeeds while a compositing manager runs (owns the
//                                      selection _NET_WM_CM_S0), fails while none does

#include "platform/linux/X11Connection.h"

#include <QColor>
#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <xcb/xcb.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

int lightness(QRgb pixel)
{
    return (qRed(pixel) * 299 + qGreen(pixel) * 587 + qBlue(pixel) * 114) / 1000;
}

bool isIconic(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t wmState)
{
    auto* reply = xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, wmState, wmState, 0, 2),
                                         nullptr);
    const bool iconic = reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 4
        && *static_cast<const std::uint32_t*>(xcb_get_property_value(reply)) == 3;
    std::free(reply);
    return iconic;
}

// Its own X connection, no toolkit in between: the activation leaves within a moment of
// the window manager's minimising, sooner than any polling script could send it.
int activateWhenIconic(xcb_window_t window, int seconds)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::cerr << "desktop_probe: no X display\n";
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t wmState = x11::atom(connection, "WM_STATE");
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, window, XCB_CW_EVENT_MASK, &events);
    xcb_flush(connection);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool iconic = isIconic(connection, window, wmState);
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    while (!iconic && std::chrono::steady_clock::now() < deadline) {
        pollfd readable {xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&readable, 1, 50);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && notify->atom == wmState && !iconic) {
                iconic = isIconic(connection, window, wmState);
                time = notify->time;
            }
            std::free(event);
        }
    }
    if (iconic) {
        // EWMH: a pager's request (source 2), which window managers grant without asking
        // whose focus it is.
        xcb_client_message_event_t message {};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = x11::atom(connection, "_NET_ACTIVE_WINDOW");
        message.data.data32[0] = 2;
        message.data.data32[1] = time;
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        // A round trip, so that the server has taken the message before the connection goes.
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    } else {
        std::cerr << "desktop_probe: the window was not minimised within " << seconds << " s\n";
    }
    xcb_disconnect(connection);
    return iconic ? 0 : 1;
}

// The EWMH rule, asked of the server itself: a compositing manager owns _NET_WM_CM_S0.
int compositing()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::cerr << "desktop_probe: no X display\n";
        return 2;
    }
    const xcb_atom_t selection = x11::atom(connection, "_NET_WM_CM_S0");
    auto* owner = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = owner != nullptr && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    xcb_disconnect(connection);
    return owned ? 0 : 1;
}

int setRootPicture(const char* colourName)
{
    const QColor colour(QString::fromLatin1(colourName));
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (!colour.isValid() || xcb_connection_has_error(connection)) {
        std::cerr << "desktop_probe: no X display, or not a colour\n";
        return 1;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_pixmap_t picture = xcb_generate_id(connection);
    xcb_create_pixmap(connection, screen->root_depth, picture, screen->root, screen->width_in_pixels,
                      screen->height_in_pixels);
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    const std::uint32_t pixel = colour.rgb() & 0xffffff; // a TrueColor screen of depth 24
    xcb_create_gc(connection, gc, picture, XCB_GC_FOREGROUND, &pixel);
    const xcb_rectangle_t whole {0, 0, screen->width_in_pixels, screen->height_in_pixels};
    xcb_poly_fill_rectangle(connection, picture, gc, 1, &whole);
    xcb_change_window_attributes(connection, screen->root, XCB_CW_BACK_PIXMAP, &picture);
    xcb_clear_area(connection, 0, screen->root, 0, 0, 0, 0);
    for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"})
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, screen->root, x11::atom(connection, name),
                            XCB_ATOM_PIXMAP, 32, 1, &picture);
    // The picture outlives this connection, as a wallpaper setter's does.
    xcb_set_close_down_mode(connection, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "compositing" && argc == 2)
        return compositing();
    if (mode == "root" && argc == 3)
        return setRootPicture(argv[2]);
    if (mode == "activate-when-iconic" && argc == 4)
        return activateWhenIconic(static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0)), std::atoi(argv[3]));
    if (!((mode == "save" && (argc == 3 || argc == 7)) || (mode == "contrast" && argc == 6)
          || (mode == "window" && argc == 3) || (mode == "desktop" && argc == 3))) {
        std::cerr << "usage: desktop_probe save FILE [X Y W H] | desktop_probe contrast X Y W H | "
                     "desktop_probe window TITLE | desktop_probe activate-when-iconic WINDOW SECONDS\n";
        return 2;
    }
    QApplication application(argc, argv);
    if (mode == "desktop") {
        QWidget desktop;
        desktop.setWindowTitle(QStringLiteral("desktop"));
        desktop.setAutoFillBackground(true);
        QPalette palette = desktop.palette();
        palette.setColor(QPalette::Window, QColor(QString::fromLatin1(argv[2])));
        desktop.setPalette(palette);
        QScreen* screen = QGuiApplication::primaryScreen();
        if (screen != nullptr)
            desktop.setGeometry(screen->geometry());
        // EWMH's desktop type, set before the window is mapped: the window manager keeps
        // it below all others, undecorated and out of the focus chain.
        if (const auto x11 = x11::qtConnection()) {
            const xcb_atom_t type = x11::atom(x11->connection, "_NET_WM_WINDOW_TYPE_DESKTOP");
            xcb_change_property(x11->connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(desktop.winId()),
                                x11::atom(x11->connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &type);
        }
        desktop.show();
        return QApplication::exec();
    }
    if (mode == "window") {
        QWidget window;
        window.setWindowTitle(QString::fromLocal8Bit(argv[2]));
        window.resize(400, 300);
        window.show();
        return QApplication::exec();
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        std::cerr << "desktop_probe: no screen\n";
        return 1;
    }
    if (mode == "save" && argc == 3)
        return screen->grabWindow(0).save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;

    const int first = mode == "save" ? 3 : 2;
    const QImage area = screen
                            ->grabWindow(0, std::atoi(argv[first]), std::atoi(argv[first + 1]), std::atoi(argv[first + 2]),
                                         std::atoi(argv[first + 3]))
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    if (mode == "save")
        return area.scaled(area.size() * 8).save(QString::fromLocal8Bit(argv[2]), "PNG") ? 0 : 1;
    if (area.isNull()) {
        std::cerr << "desktop_probe: the area could not be read\n";
        return 1;
    }
    QHash<QRgb, int> counts;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x)
            ++counts[area.pixel(x, y)];
    }
    const QRgb background = std::max_element(counts.constKeyValueBegin(), counts.constKeyValueEnd(),
                                             [](const auto& a, const auto& b) { return a.second < b.second; })
                                ->first;
    int difference = 0;
    for (auto it = counts.constKeyValueBegin(); it != counts.constKeyValueEnd(); ++it)
        difference = std::max(difference, std::abs(lightness(it->first) - lightness(background)));
    std::cout << lightness(background) << ' ' << difference << '\n';
    return 0;
}
