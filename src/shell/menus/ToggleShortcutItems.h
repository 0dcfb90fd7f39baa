#pragma once

#include "shell/menus/ToggleShortcut.h"

#include <functional>

class QMenu;

// The "Shortcut" item of the launcher's menu and of the tray item's menu, the same in both.
namespace toggle_shortcut_items {

// Appends the item, running `choose`, with the key that works beside it. Where none
// works, a disabled line says how to bind one, followed by the command that adds it to
// the desktop's settings when `addToDesktop` is given.
void append(QMenu* menu, const ToggleShortcut& shortcut, std::function<void()> choose,
            const std::function<void()>& addToDesktop);

} // namespace toggle_shortcut_items
