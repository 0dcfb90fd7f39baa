#pragma once

#include <optional>
#include <string>

class QWindow;

// Activation tokens (xdg-activation): what lets a window come to the front on Wayland for
// the user's action that asked for it. Each function does nothing, or answers nothing,
// when not on Wayland or when the compositor does not offer the protocol.
namespace wayland_activation {

// A new token for a program about to be opened, tied to the last input event Qt saw and,
// when given and shown, to `window`'s surface; waits briefly for the compositor's answer.
std::optional<std::string> requestToken(QWindow* window);

// Asks the compositor to activate the shown `window` with a token another program (a
// start of tilewarden from the desktop) was given. False when it could not be asked.
bool activate(QWindow& window, const std::string& token);

} // namespace wayland_activation
