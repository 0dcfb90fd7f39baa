#pragma once

class DesktopAppearanceWatcher;

// Applies the desktop's appearance to the launcher now and after every change the watcher
// sees: its icon theme to the application icons (every icon drawn anew from the new
// theme), its interface font's family to the tile names.
void followDesktopAppearance(DesktopAppearanceWatcher& watcher);
