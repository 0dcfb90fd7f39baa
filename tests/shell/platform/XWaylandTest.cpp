/*
 * Checks that namesXWaylandOutputs() tells XWayland from other X servers by a list of output names
 * alone.
 */
#include "platform/linux/XWayland.h"

#include <gtest/gtest.h>

namespace {

TEST(XWayland, ToldByTheNamesOfItsOutputs)
{
    struct Case {
        const char* what;
        std::vector<std::string> outputs;
        bool expected;
    };
    // DP-XWAYLAND holds the word but does not begin with it, so it does not count; neither does an
    // empty list.
    const Case cases[] = {
        {"XWayland with one output", {"XWAYLAND0"}, true},
        {"XWayland with two", {"XWAYLAND0", "XWAYLAND1"}, true},
        {"an X server of real screens", {"HDMI-A-0", "eDP-1"}, false},
        {"Xvfb", {"screen"}, false},
        {"a connector whose name merely contains it", {"DP-XWAYLAND"}, false},
        {"no outputs", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(namesXWaylandOutputs(c.outputs), c.expected) << c.what;
}

} // namespace
