#include "shell/window/ScreenChoice.h"

ScreenChoice chooseScreen(const ScreenSituation& situation)
{
    if (situation.screenCount <= 1)
        return {.screen = 0};
    if (situation.underPointer) {
        const int screen = *situation.underPointer;
        return {.screen = screen, .moves = situation.shownOn && *situation.shownOn != screen};
    }
    const int remembered = situation.shownOn.value_or(situation.lastFocused.value_or(situation.primary));
    if (!situation.compositorCanChoose)
        return {.screen = remembered};
    // A shown launcher that has the keyboard is where the user is. Without it, the user
    // summons it from somewhere else, and only the compositor knows where that is.
    return {.screen = remembered,
            .compositorChooses = true,
            .moves = situation.shownOn && !situation.launcherHasKeyboard};
}
