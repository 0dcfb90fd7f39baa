#include "platform/linux/DesktopEntryLauncher.h"

#include "platform/linux/LaunchContext.h"
#include "support/ScopedEnvironment.h"
#include "support/StartupIdRecorder.h"
#include "support/TempDir.h"

#include <QGuiApplication>

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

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
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Marker\nStartupNotify=true\nExec=/usr/bin/touch "
                         << marker.string() << " " << semicolon.string() << "\n";
    EXPECT_TRUE(desktop_entry_launcher::launch(entry.string(), 0).hasValue());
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
    const auto nowhere = folder / "nowhere.desktop";
    std::ofstream(nowhere) << "[Desktop Entry]\nType=Application\nName=Nowhere\nStartupNotify=true\n"
                              "Exec=/usr/bin/true\nPath=/nonexistent/folder\n";
    EXPECT_FALSE(desktop_entry_launcher::launch(link.string(), 0).hasValue());
    EXPECT_FALSE(desktop_entry_launcher::launch((folder / "absent.desktop").string(), 0).hasValue());
    EXPECT_FALSE(desktop_entry_launcher::launch(missing.string(), 0).hasValue());
    EXPECT_FALSE(desktop_entry_launcher::launch(nowhere.string(), 0).hasValue());
}

// Off screen (and on Wayland) there is no X display to announce a launch on. A startup id
// this process was started with is stale: a program handed it would claim an old action.
TEST(DesktopEntryLauncher, WithoutAnX11DisplayNoProgramGetsAStartupId)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        GTEST_SKIP() << "for platforms without X11";
    ScopedEnvironment environment;
    environment.set("DESKTOP_STARTUP_ID", "stale_TIME1");
    StartupIdRecorder recorder;
    const auto notifying = recorder.entry("notifying", "Name=Notifying\nStartupNotify=true\n");
    const auto plain = recorder.entry("plain", "Name=Plain\n");
    EXPECT_TRUE(desktop_entry_launcher::launch(notifying, 4242).hasValue());
    EXPECT_EQ(recorder.recorded("notifying"), "none");
    EXPECT_TRUE(desktop_entry_launcher::launch(plain, 4242).hasValue());
    EXPECT_EQ(recorder.recorded("plain"), "none");
}

// Where the activation token of a Wayland compositor goes once there is one: GIO hands it
// over as the startup id, and asks only for entries with StartupNotify=true.
TEST(DesktopEntryLauncher, AnActivationTokenStandsInForTheStartupIdWithoutX11)
{
    StartupIdRecorder recorder;
    int asked = 0;
    const auto launch = [&](const std::string& path) {
        GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(path.c_str());
        const LaunchContextPtr context = makeLaunchContext({.activationToken = [&] {
            ++asked;
            return std::optional<std::string>("token-" + std::to_string(asked));
        }});
        const bool launched = g_app_info_launch(G_APP_INFO(info), nullptr, context.get(), nullptr);
        g_object_unref(info);
        return launched;
    };
    ASSERT_TRUE(launch(recorder.entry("plain", "Name=Plain\n")));
    EXPECT_EQ(recorder.recorded("plain"), "none");
    EXPECT_EQ(asked, 0);
    ASSERT_TRUE(launch(recorder.entry("notifying", "Name=Notifying\nStartupNotify=true\n")));
    EXPECT_EQ(recorder.recorded("notifying"), "token-1");
}

// Programs read the token from XDG_ACTIVATION_TOKEN, which GLib before 2.76 never sets:
// it is asked for before the launch, once, and both variables carry it. A token this
// process was itself started with is never passed on.
TEST(DesktopEntryLauncher, APreparedActivationTokenReachesTheProgramsEnvironment)
{
    ScopedEnvironment environment;
    environment.set("XDG_ACTIVATION_TOKEN", "stale-token");
    StartupIdRecorder recorder;
    struct Case {
        std::string name;
        std::string keys;
        std::string startupId;
        std::string activationToken;
        int asked;
    };
    const std::vector<Case> cases {
        {"notifying", "Name=Notifying\nStartupNotify=true\n", "token-1", "token-1", 1},
        {"plain", "Name=Plain\n", "none", "none", 0},
    };
    for (const Case& row : cases) {
        int asked = 0;
        GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(recorder.entry(row.name, row.keys).c_str());
        const LaunchContextPtr context = makeLaunchContext({.activationToken = [&] {
            ++asked;
            return std::optional<std::string>("token-" + std::to_string(asked));
        }});
        prepareActivationToken(context.get(), G_APP_INFO(info));
        ASSERT_TRUE(g_app_info_launch(G_APP_INFO(info), nullptr, context.get(), nullptr)) << row.name;
        g_object_unref(info);
        EXPECT_EQ(recorder.recorded(row.name), row.startupId) << row.name;
        EXPECT_EQ(recorder.recordedActivationToken(row.name), row.activationToken) << row.name;
        EXPECT_EQ(asked, row.asked) << row.name;
    }
}

} // namespace
