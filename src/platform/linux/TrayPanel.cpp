/*
 * Finds colours for a tray symbol in two independent ways. One asks the X server who owns the tray
 * selection and reads the colours property from that window; the other takes a picture of the
 * screen and counts the pixels along an icon's edge. Neither keeps state between calls, and both
 * answer nothing when a step fails, so a caller can try one after the other.
 */
#include "platform/linux/TrayPanel.h"

#include "platform/linux/X11Connection.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace tray_panel {

std::optional<QColor> foregroundColour()
{
    const auto x11 = x11::qtConnection();
    if (!x11)
        return std::nullopt;
    xcb_connection_t* connection = x11->connection;
    // The tray is the owner of the selection _NET_SYSTEM_TRAY_S<screen>.
    const xcb_atom_t selection
        = x11::atom(connection, "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x11->display)), /*onlyIfExists=*/true);
    const xcb_atom_t colours = x11::atom(connection, "_NET_SYSTEM_TRAY_COLORS", /*onlyIfExists=*/true);
    // The atoms are looked up without creating them; if either does not exist, no client has ever
    // used that name on this server and there is nothing to ask.
    if (selection == XCB_ATOM_NONE || colours == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_get_selection_owner_reply_t* owner
        = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    // The reply is null on an error, and the window is copied out before the reply is freed.
    const xcb_window_t tray = owner != nullptr ? owner->owner : xcb_window_t {XCB_WINDOW_NONE};
    std::free(owner);
    if (tray == XCB_WINDOW_NONE)
        return std::nullopt;
    // Twelve cardinals: the foreground's, the error's, the warning's and the success's
    // red, green and blue, each in 16 bits.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, tray, colours, XCB_ATOM_CARDINAL, 0, 12), nullptr);
    std::optional<QColor> foreground;
    // The length is in bytes: 12 bytes are three 32-bit values, just the foreground's red, green
    // and blue read below. The format check makes sure the data really is 32-bit items.
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) >= 12) {
        const auto* rgb = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        foreground = QColor::fromRgba64(static_cast<quint16>(rgb[0]), static_cast<quint16>(rgb[1]),
                                        static_cast<quint16>(rgb[2]));
    }
    std::free(reply);
    return foreground;
}

std::optional<QColor> colourAround(const QRect& area)
{
    if (!area.isValid())
        return std::nullopt;
    QScreen* screen = QGuiApplication::screenAt(area.center());
    if (screen == nullptr)
        return std::nullopt;
    // grabWindow counts from the screen's own corner: on a screen starting at x = 1920, a global x
    // of 2000 becomes 80.
    const QRect local = area.translated(-screen->geometry().topLeft());
    const QImage picture = screen->grabWindow(0, local.x(), local.y(), local.width(), local.height())
                               .toImage()
                               .convertToFormat(QImage::Format_RGB32);
    // With at least two rows and columns the opposite edges are different pixels, and `counts`
    // cannot be empty below.
    if (picture.isNull() || picture.width() < 2 || picture.height() < 2)
        return std::nullopt;
    QHash<QRgb, int> counts;
    for (int x = 0; x < picture.width(); ++x) {
        ++counts[picture.pixel(x, 0)];
        ++counts[picture.pixel(x, picture.height() - 1)];
    }
    // Leaves out the first and last rows, whose corners are already counted. A 4 by 3 picture
    // gives 8 pixels from the rows and 2 from the sides.
    for (int y = 1; y + 1 < picture.height(); ++y) {
        ++counts[picture.pixel(0, y)];
        ++counts[picture.pixel(picture.width() - 1, y)];
    }
    const auto commonest = std::max_element(counts.constKeyValueBegin(), counts.constKeyValueEnd(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
    return QColor::fromRgb((*commonest).first);
}

} // namespace tray_panel
