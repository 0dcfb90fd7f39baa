#include "platform/linux/DesktopEntryLauncher.h"

#include "support/TempDir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

bool appears(const std::filesystem::path& file)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(file)) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

TEST(DesktopEntryLauncher, StartsTheEntrysProgramWithoutAShell)
{
    TempDir folder;
    const auto marker = folder / "started";
    const auto semicolon = folder / "started;touch";
    const auto entry = folder / "marker.desktop";
    // The Exec line is split like a command line, but `;` is no command separator:
    // without a shell `touch` gets "started;touch" as one argument.
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Marker\nExec=/usr/bin/touch "
                         << marker.string() << " " << semicolon.string() << "\n";
    EXPECT_FALSE(desktop_entry_launcher::launch(entry.string()));
    EXPECT_TRUE(appears(marker));
    EXPECT_TRUE(appears(semicolon));
}

TEST(DesktopEntryLauncher, ReportsWhatCannotBeStarted)
{
    TempDir folder;
    const auto link = folder / "link.desktop";
    std::ofstream(link) << "[Desktop Entry]\nType=Link\nName=Web\nURL=https://example.org\n";
    const auto missing = folder / "missing.desktop";
    std::ofstream(missing) << "[Desktop Entry]\nType=Application\nName=Gone\nExec=/nonexistent/program\n";
    EXPECT_TRUE(desktop_entry_launcher::launch(link.string()));
    EXPECT_TRUE(desktop_entry_launcher::launch((folder / "absent.desktop").string()));
    EXPECT_TRUE(desktop_entry_launcher::launch(missing.string()));
}

} // namespace
