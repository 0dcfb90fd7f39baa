/*
 * Plays short scripts of window events through a fresh RestoreByWindowManager and compares the
 * transcript with the one expected, one scenario to a table row. play() turns the words into calls
 * of noteRequest, noteUnmapped and noteState and keeps the launcher's visibility itself, because
 * the object learns it only as an argument of noteState. A separate test covers the translation of
 * raw ICCCM numbers into WindowManagerState.
 */
#include "platform/RestoreByWindowManager.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

namespace {

using Request = RestoreByWindowManager::Request;
using Launcher = RestoreByWindowManager::Launcher;

// A row plays a sequence of words: "shown" and "hidden" (the launcher), "ask:screen" and
// "ask:away" (what the program asks of its window), the WM_STATE values the window
// manager writes as they are read, and "Unmapped" for the window leaving the screen. What
// it says back is what it heard, "!" after each state that was the window given back.
struct Case {
    // Goes through caseName to become the test's name. GoogleTest refuses duplicate names within a
    // suite, so two rows must not reduce to the same one.
    const char* what;
    const char* steps;
    const char* heard;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a row
// would be shown as the raw bytes of its pointers.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.steps;
}

std::string play(const std::string& steps)
{
    RestoreByWindowManager restore;
    // Rows that name neither "shown" nor "hidden", such as "ask:screen Withdrawn Normal", run with
    // the launcher shown throughout.
    Launcher launcher = Launcher::shown;
    std::istringstream words(steps);
    std::string heard;
    for (std::string word; words >> word;) {
        // Empty again for each word, so a state read earlier is never reported twice.
        std::optional<WindowManagerState> state;
        if (word == "shown")
            launcher = Launcher::shown;
        else if (word == "hidden")
            launcher = Launcher::hidden;
        else if (word == "ask:screen")
            restore.noteRequest(Request::onScreen);
        else if (word == "ask:away")
            restore.noteRequest(Request::putAway);
        else if (word == "Normal")
            state = WindowManagerState::normal;
        else if (word == "Iconic")
            state = WindowManagerState::iconic;
        else if (word == "Withdrawn")
            state = WindowManagerState::withdrawn;
        else if (word == "Unmapped")
            restore.noteUnmapped();
        else
            ADD_FAILURE() << "no such step: " << word;
        // The unmapping is written down to show its place in the sequence, but it never earns a
        // "!" itself: only a state read later can.
        if (word == "Unmapped")
            heard += (heard.empty() ? "" : " ") + word;
        // An unknown word also ends here: its failure is recorded without stopping the test, and
        // the following words are still played.
        if (!state)
            continue;
        heard += (heard.empty() ? "" : " ") + toString(*state);
        // The launcher counts as it stands when the state is read. For "hidden ask:away Iconic
        // Normal" the first state adds "Iconic", the second "Normal" and "!", giving "Iconic
        // Normal!".
        if (restore.noteState(*state, launcher))
            heard += "!";
    }
    return heard;
}

class RestoreByWindowManagerTest : public testing::TestWithParam<Case> {};

TEST_P(RestoreByWindowManagerTest, HearsTheWindowGivenBackAndNothingElse)
{
    EXPECT_EQ(GetParam().heard, play(GetParam().steps)) << GetParam().steps;
}

// In these rows a "!" needs a putAway request, then a sign that the window really left (Iconic,
// Withdrawn or Unmapped), then Normal with the launcher still hidden. A later request starts this
// over: after "Iconic shown ask:screen hidden ask:away" the next Normal earns nothing, and only
// the Iconic and Normal after it do.
INSTANTIATE_TEST_SUITE_P(
    Sequences, RestoreByWindowManagerTest,
    testing::Values(
        Case {"the taskbar entry activated after hiding to it",
              "ask:screen Normal hidden ask:away Iconic Normal", "Normal Iconic Normal!"},
        Case {"a withdrawn window mapped again by the window manager",
              "ask:screen Normal hidden ask:away Withdrawn Normal", "Normal Withdrawn Normal!"},
        Case {"the program showing the minimised launcher itself",
              "hidden ask:away Iconic shown ask:screen Normal", "Iconic Normal"},
        Case {"a window never put away stays on screen while it fades out",
              "ask:screen Normal hidden Normal", "Normal Normal"},
        Case {"the window manager repeating Normal before it minimises",
              "hidden ask:away Normal Normal Iconic", "Normal Normal Iconic"},
        Case {"a showing the window manager reports after the launcher hid again",
              "hidden ask:away Iconic shown ask:screen hidden ask:away Normal Iconic Normal",
              "Iconic Normal Iconic Normal!"},
        Case {"a launcher shown meanwhile counts no window given back",
              "hidden ask:away Iconic shown Normal", "Iconic Normal"},
        Case {"a window given back once is heard once",
              "hidden ask:away Iconic Normal Normal", "Iconic Normal! Normal"},
        Case {"a window minimised and given back again is heard again",
              "hidden ask:away Iconic Normal Iconic Normal", "Iconic Normal! Iconic Normal!"},
        Case {"minimised and withdrawn are both away",
              "hidden ask:away Iconic Withdrawn Normal", "Iconic Withdrawn Normal!"},
        Case {"the first mapping is the program's", "ask:screen Withdrawn Normal", "Withdrawn Normal"},
        Case {"an Iconic read too late as Normal, told by the unmapping",
              "hidden ask:away Unmapped Normal Normal", "Unmapped Normal! Normal"},
        Case {"an unmapping with the state read in time",
              "hidden ask:away Iconic Unmapped Normal", "Iconic Unmapped Normal!"},
        Case {"an unmapping before the program put the window away",
              "hidden Unmapped ask:away Normal", "Unmapped Normal"},
        Case {"the program's own withdrawing and showing again",
              "hidden ask:away Unmapped shown ask:screen Normal", "Unmapped Normal"}),
    [](const testing::TestParamInfo<Case>& info) { return caseName(info.param.what); });

TEST(WindowManagerStateTest, ReadsTheIcccmValues)
{
    // The known values have a gap at 2, so neither a plain cast nor a check against the largest
    // value would do.
    EXPECT_EQ(WindowManagerState::withdrawn, windowManagerStateFromIcccm(0));
    EXPECT_EQ(WindowManagerState::normal, windowManagerStateFromIcccm(1));
    EXPECT_EQ(WindowManagerState::iconic, windowManagerStateFromIcccm(3));
    // The obsolete ZoomState and InactiveState, and anything else, say nothing.
    EXPECT_EQ(std::nullopt, windowManagerStateFromIcccm(2));
    EXPECT_EQ(std::nullopt, windowManagerStateFromIcccm(4));
    // The largest 32-bit value, which a signed conversion would turn into -1, must not land on a
    // state either.
    EXPECT_EQ(std::nullopt, windowManagerStateFromIcccm(0xffffffff));
}

} // namespace
