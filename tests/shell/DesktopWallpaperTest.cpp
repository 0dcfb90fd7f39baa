#include "platform/linux/DesktopWallpaper.h"

#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A home where both KDE Plasma and sway have left a wallpaper setting behind.
class TwoDesktopsHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_environment.set("HOME", m_home.str());
        m_environment.set("XDG_CONFIG_HOME", (m_home / ".config").string());
        // GNOME's settings, if asked, come from memory: nothing the user set.
        m_environment.set("GSETTINGS_BACKEND", "memory");
        std::filesystem::create_directories(m_home / ".config/sway");
        std::ofstream(m_home / ".config/plasma-org.kde.plasma.desktop-appletsrc")
            << "[Containments][1][Wallpaper][org.kde.image][General]\nImage=/plasma.png\n";
        std::ofstream(m_home / ".config/sway/config") << "output * bg /sway.png fill\n";
    }

    std::string foundUnder(const char* currentDesktop)
    {
        if (currentDesktop != nullptr)
            m_environment.set("XDG_CURRENT_DESKTOP", currentDesktop);
        else
            m_environment.unset("XDG_CURRENT_DESKTOP");
        const auto found = desktop_wallpaper::find({"DP-1", {1920, 1080}});
        return found ? found->toString() : "nothing";
    }

    TempDir m_home;
    ScopedEnvironment m_environment;
};

TEST_F(TwoDesktopsHome, AsksTheRunningDesktopFirstThenTheOthers)
{
    EXPECT_EQ(foundUnder("KDE"), "/plasma.png fill");
    EXPECT_EQ(foundUnder("sway"), "/sway.png fill");
    EXPECT_EQ(foundUnder("wlroots:sway"), "/sway.png fill");
    // Not a desktop we know: GNOME's settings that nobody set say nothing, and Plasma's
    // are asked before sway's.
    EXPECT_EQ(foundUnder("Hyprland"), "/plasma.png fill");
    EXPECT_EQ(foundUnder(nullptr), "/plasma.png fill");

    std::filesystem::remove(m_home / ".config/plasma-org.kde.plasma.desktop-appletsrc");
    EXPECT_EQ(foundUnder("KDE"), "/sway.png fill");
}

} // namespace
