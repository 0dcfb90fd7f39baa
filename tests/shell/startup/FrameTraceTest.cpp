/*
 * Takes a FrameTrace from the environment, lets it watch a real window and reads back the events
 * it writes to a temporary file.
 */
#include "shell/startup/FrameTrace.h"

#include "support/TempDir.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Keeps the first word of each line and drops the rest. A file that does not exist yet gives an
// empty list, so the tests can poll it.
std::vector<std::string> eventsIn(const std::filesystem::path& file)
{
    std::vector<std::string> events;
    std::ifstream in(file);
    for (std::string name, rest; in >> name && std::getline(in, rest);)
        events.push_back(name);
    return events;
}

// The first frame after the start, and after each mark, is written once the window has
// painted and handed it over.
TEST(FrameTrace, WritesTheFirstFrameAfterTheStartAndAfterEachMark)
{
    const TempDir dir;
    const auto file = dir / "trace";
    ::setenv("TILEWARDEN_FRAME_TRACE", file.c_str(), 1);
    const auto trace = FrameTrace::fromEnvironment();
    ::unsetenv("TILEWARDEN_FRAME_TRACE");
    ASSERT_NE(trace, nullptr);

    QWidget window;
    window.resize(200, 120);
    trace->watch(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(eventsIn(file).size(), 2u);
    EXPECT_EQ(eventsIn(file), (std::vector<std::string> {"frame", "painted"}));
    EXPECT_TRUE(window.isVisible()) << "the frame's event still reached the window";

    window.update();
    QCoreApplication::processEvents();
    EXPECT_EQ(eventsIn(file).size(), 2u) << "only the first frame after the start or a mark";

    trace->mark("hotkey");
    window.update();
    // The mark itself is written too: the two events from before, then hotkey, frame and painted
    // make five.
    QTRY_COMPARE(eventsIn(file).size(), 5u);
    EXPECT_EQ(eventsIn(file), (std::vector<std::string> {"frame", "painted", "hotkey", "frame", "painted"}));
}

} // namespace
