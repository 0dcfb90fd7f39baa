#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the window manager says of a top-level window in its ICCCM WM_STATE property: on
// screen, minimised, or not managed at all (a window it unmapped, or one that has no
// WM_STATE).
enum class WindowManagerState { withdrawn, normal, iconic };

// The state of WM_STATE's first value (0 Withdrawn, 1 Normal, 3 Iconic); nothing for the
// obsolete Zoom and Inactive values or any other number.
std::optional<WindowManagerState> windowManagerStateFromIcccm(std::uint32_t value);

// For test messages: "Withdrawn", "Normal", "Iconic".
std::string toString(WindowManagerState state);
