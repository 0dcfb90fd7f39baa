/*
 * Pins the exact text of startup messages and ids built from plain values, so no display and no
 * launch is needed.
 */
#include "platform/linux/StartupNotification.h"

#include <gtest/gtest.h>

namespace {

using namespace startup_notification;

TEST(StartupNotification, NewMessageQuotesEveryValueAndEscapesQuotesAndBackslashes)
{
    Sequence sequence;
    sequence.id = "tilewarden-7-1-host_TIME99";
    sequence.name = "Say \"Hi\" \\ Tool";
    sequence.screen = 1;
    sequence.bin = "say-hi";
    sequence.desktop = 2;
    sequence.timestamp = 99;
    sequence.applicationId = "/usr/share/applications/say hi.desktop";
    // No icon, no window class: those keys are left out, not sent empty.
    EXPECT_EQ(newMessage(sequence),
              R"(new: ID="tilewarden-7-1-host_TIME99" NAME="Say \"Hi\" \\ Tool" SCREEN="1" BIN="say-hi" DESKTOP="2" )"
              R"(TIMESTAMP="99" APPLICATION_ID="/usr/share/applications/say hi.desktop")");
    // The removal escapes its id by the same rule as the values of a new message.
    EXPECT_EQ(removeMessage("a\"b"), R"(remove: ID="a\"b")");
}

TEST(StartupNotification, TheTimeEndsTheIdAndOddNamesCannotFakeIt)
{
    struct Case {
        const char* launcher;
        const char* host;
        const char* id;
    };
    // The parts are joined by hyphens and the time comes last. In the second case the underscores
    // of both names turn into hyphens, so box_TIME1 cannot supply the first "_TIME"; in the third
    // the blank is replaced while the dots stay.
    const Case cases[] {
        {"tilewarden", "desk", "tilewarden-412-3-desk_TIME4242"},
        // Window managers read the time after the first "_TIME" in the id.
        {"shell_tests", "box_TIME1", "shell-tests-412-3-box-TIME1_TIME4242"},
        {"my app", "host.example.org", "my-app-412-3-host.example.org_TIME4242"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(makeId(c.launcher, 412, 3, c.host, 4242), c.id);
    }
}

} // namespace
