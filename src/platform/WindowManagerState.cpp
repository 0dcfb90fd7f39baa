/*
 * Turns the raw WM_STATE number into the enum, and the enum into a word for messages.
 */
#include "platform/WindowManagerState.h"

std::optional<WindowManagerState> windowManagerStateFromIcccm(std::uint32_t value)
{
    switch (value) {
    case 0:
        return WindowManagerState::withdrawn;
    case 1:
        return WindowManagerState::normal;
    case 3:
        return WindowManagerState::iconic;
    default:
        return std::nullopt;
    }
}

std::string toString(WindowManagerState state)
{
    switch (state) {
    case WindowManagerState::withdrawn:
        return "Withdrawn";
    case WindowManagerState::normal:
        return "Normal";
    case WindowManagerState::iconic:
        return "Iconic";
    }
    // Reached only by a value that is none of the enumerators, as each of those returns above.
    return "?";
}
