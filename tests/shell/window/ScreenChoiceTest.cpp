#include "shell/window/ScreenChoice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct ScreenCase {
    std::string name;
    ScreenSituation situation;
    ScreenChoice expected;
};

class ScreenChoiceTest : public testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenChoiceTest, ChoosesWhereTheUserIs)
{
    const ScreenChoice choice = chooseScreen(GetParam().situation);
    EXPECT_EQ(choice.screen, GetParam().expected.screen);
    EXPECT_EQ(choice.compositorChooses, GetParam().expected.compositorChooses);
    EXPECT_EQ(choice.moves, GetParam().expected.moves);
}

constexpr std::nullopt_t none = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenChoiceTest,
    testing::Values(
        // One screen: nothing to choose, nothing to ask a compositor.
        ScreenCase {"OneScreen", {.screenCount = 1, .compositorCanChoose = true}, {.screen = 0}},
        // X11 tells where the pointer is: that screen, whatever was focused last.
        ScreenCase {"PointerWins", {.screenCount = 2, .underPointer = 1, .lastFocused = 0}, {.screen = 1}},
        ScreenCase {"PointerOnTheShownScreenStays",
                    {.screenCount = 2, .underPointer = 1, .shownOn = 1, .launcherHasKeyboard = true},
                    {.screen = 1}},
        // Shown on one monitor, summoned with the pointer on the other: it goes there,
        // whether or not it still has the keyboard.
        ScreenCase {"PointerElsewhereMovesIt",
                    {.screenCount = 2, .underPointer = 0, .shownOn = 1, .launcherHasKeyboard = true},
                    {.screen = 0, .moves = true}},
        // Neither pointer nor compositor: the screen of the last focus, else the primary.
        ScreenCase {"LastFocusedWithoutPointer", {.screenCount = 3, .primary = 2, .lastFocused = 1}, {.screen = 1}},
        ScreenCase {"PrimaryWithoutAnything", {.screenCount = 3, .primary = 2, .lastFocused = none}, {.screen = 2}},
        // Wayland: the compositor knows where the user is; the remembered screen is only
        // the size and backdrop guessed before the window lands.
        ScreenCase {"CompositorChooses",
                    {.screenCount = 2, .primary = 0, .lastFocused = 1, .compositorCanChoose = true},
                    {.screen = 1, .compositorChooses = true}},
        ScreenCase {"CompositorChoosesWithNothingRemembered",
                    {.screenCount = 2, .primary = 1, .compositorCanChoose = true},
                    {.screen = 1, .compositorChooses = true}},
        // Shown with the keyboard: the user is there, it stays.
        ScreenCase {"ShownWithTheKeyboardStays",
                    {.screenCount = 2, .lastFocused = 0, .shownOn = 1, .launcherHasKeyboard = true,
                     .compositorCanChoose = true},
                    {.screen = 1, .compositorChooses = true}},
        // Shown without it: summoned from elsewhere, it is put up anew where the
        // compositor says.
        ScreenCase {"ShownWithoutTheKeyboardMoves",
                    {.screenCount = 2, .lastFocused = 0, .shownOn = 1, .compositorCanChoose = true},
                    {.screen = 1, .compositorChooses = true, .moves = true}}),
    [](const testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

} // namespace
