#pragma once

#include <cstdint>

class QScreen;
class QWindow;
struct wl_display;
struct wl_output;
struct wl_seat;
struct wl_surface;

// The Wayland objects behind Qt's windows and screens, as Qt's Wayland platform hands them
// out. Each is absent (null) on any other platform, and a window's surface is absent while
// the window is hidden: Qt destroys it on every hiding and makes a new one on every showing.
namespace qt_wayland {

bool isActive();
wl_display* display();
wl_surface* surface(QWindow& window);
wl_output* output(QScreen& screen);
// The seat that delivered the last input event, and that event's serial (0: none yet).
// Ask only when the compositor offers a seat: Qt has no input device to ask otherwise.
wl_seat* seat();
std::uint32_t lastInputSerial();

} // namespace qt_wayland
