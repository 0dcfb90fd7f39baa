// Hiding the launcher is a moment to save again what failed to save: a disk that was full
// may have room by then.
#include "shell/window/LauncherWindowController.h"

#include "ControllerFixture.h"

namespace {

TEST_F(ControllerTest, HidingSavesAgainWhatFailedToSave)
{
    start("Zed,Alpha,Beta");
    showSettled();
    failingWrites = ENOSPC;
    model().sortByName();
    ASSERT_EQ(model().saveProblem(), SaveFailure::noSpace);

    controller->hide(std::nullopt); // still full: nothing changes
    queue.advance(LauncherWindowController::fadeDuration);
    EXPECT_EQ(savedLayout(), "Zed,Alpha,Beta");
    EXPECT_EQ(model().saveProblem(), SaveFailure::noSpace);

    showSettled();
    failingWrites.reset();
    controller->hide(std::nullopt);
    queue.advance(LauncherWindowController::fadeDuration);
    EXPECT_EQ(savedLayout(), "Alpha,Beta,Zed");
    EXPECT_EQ(model().saveProblem(), std::nullopt);
}

} // namespace
