#pragma once

#include <optional>

// Which screen the launcher covers when it is summoned. Screens are indices into the
// window system's list of screens.
struct ScreenSituation {
    int screenCount = 1;
    int primary = 0;
    // Where the pointer is, where the window system tells a program (X11).
    std::optional<int> underPointer;
    // The screen the launcher last had the keyboard on.
    std::optional<int> lastFocused;
    // The screen the launcher covers now, while it is shown.
    std::optional<int> shownOn;
    bool launcherHasKeyboard = false;
    // The compositor places full-screen windows itself when asked to (Wayland).
    bool compositorCanChoose = false;
};

struct ScreenChoice {
    // The screen the window is sized for and its backdrop made for before it shows; where
    // the compositor chooses, this is a guess that the window's screen corrects.
    int screen = 0;
    // The compositor is left to put the window on the output the user is on.
    bool compositorChooses = false;
    // The launcher, shown elsewhere, is taken down and shown anew on the chosen screen.
    bool moves = false;
};

ScreenChoice chooseScreen(const ScreenSituation& situation);
