#include "shell/VisibilityController.h"

#include "MenuTestSupport.h"
#include "catalog/MemoryPreferencesStore.h"
#include "localization/L.h"
#include "shell/LauncherWindowController.h"
#include "support/VirtualMainQueue.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using menu_test::choose;
using menu_test::describe;
using Policy = VisibilityController::ActivationPolicy;

class VisibilityControllerTest : public ::testing::Test {
protected:
    VisibilityControllerTest()
    {
        L::setLanguage(AppLanguage::en);
        LauncherWindowController::auxiliaryFlows.clear();
        visibility.setActivationPolicy = [this](Policy policy) { policies.push_back(policy); };
        visibility.isLauncherShown = [this] { return launcherShown; };
        visibility.showLauncher = [this] { ++shows; };
        visibility.toggleLauncher = [this] { ++toggles; };
        visibility.hideLauncher = [this] { ++hides; };
    }
    ~VisibilityControllerTest() override { LauncherWindowController::auxiliaryFlows.clear(); }

    std::string switches(VisibilityController::Header header = VisibilityController::Header::without)
    {
        QMenu menu;
        visibility.addItems(&menu, header);
        return describe(menu);
    }

    MemoryPreferencesStore preferences;
    VirtualMainQueue queue;
    VisibilityController visibility {preferences, queue};
    std::vector<Policy> policies;
    bool launcherShown = false;
    int shows = 0, toggles = 0, hides = 0;
};

const std::string hint = "{At least one of taskbar and system tray stays on.}";

TEST_F(VisibilityControllerTest, TheSwitchesShowTheStateTable)
{
    struct Case {
        std::optional<bool> dock, menuBar;
        std::string expected;
    };
    const std::vector<Case> cases {
        {std::nullopt, std::nullopt, "*Show in Taskbar(off)" + hint + " | Show in System Tray"},
        {true, true, "*Show in Taskbar | *Show in System Tray"},
        {false, true, "Show in Taskbar | *Show in System Tray(off)" + hint},
        // Written by other means: taken as it is, and both switches can turn on.
        {false, false, "Show in Taskbar | Show in System Tray"},
    };
    for (const auto& c : cases) {
        c.dock ? preferences.setBoolean("showInDock", *c.dock) : preferences.remove("showInDock");
        c.menuBar ? preferences.setBoolean("showInMenuBar", *c.menuBar) : preferences.remove("showInMenuBar");
        EXPECT_EQ(switches(), c.expected);
    }
    EXPECT_EQ(switches(VisibilityController::Header::with).rfind("#Visibility | ", 0), 0u);
}

TEST_F(VisibilityControllerTest, TheSwitchesWalkTheTransitionsAndKeepOneOn)
{
    QMenu menu;
    const auto chooseSwitch = [&](const std::string& title) {
        menu.clear();
        visibility.addItems(&menu, VisibilityController::Header::without);
        choose(menu, title);
        return switches();
    };
    // The taskbar item is disabled at first; choosing it anyway changes nothing.
    EXPECT_EQ(chooseSwitch("Show in Taskbar"), "*Show in Taskbar(off)" + hint + " | Show in System Tray");
    EXPECT_EQ(chooseSwitch("Show in System Tray"), "*Show in Taskbar | *Show in System Tray");
    EXPECT_EQ(chooseSwitch("Show in Taskbar"), "Show in Taskbar | *Show in System Tray(off)" + hint);
    EXPECT_EQ(chooseSwitch("Show in System Tray"), "Show in Taskbar | *Show in System Tray(off)" + hint);
    EXPECT_EQ(chooseSwitch("Show in Taskbar"), "*Show in Taskbar | *Show in System Tray");
    EXPECT_EQ(chooseSwitch("Show in System Tray"), "*Show in Taskbar(off)" + hint + " | Show in System Tray");
    EXPECT_EQ(policies, (std::vector {Policy::accessory, Policy::regular}));
}

TEST_F(VisibilityControllerTest, SetShowsInDockRefusesToHideBothAndReshowsTheLauncher)
{
    visibility.setShowsInDock(false);
    EXPECT_TRUE(policies.empty());
    EXPECT_EQ(preferences.boolean("showInDock"), std::nullopt);

    preferences.setBoolean("showInMenuBar", true);
    launcherShown = true;
    visibility.setShowsInDock(false);
    EXPECT_EQ(preferences.boolean("showInDock"), false);
    EXPECT_EQ(policies, (std::vector {Policy::accessory}));
    queue.advance(0.19);
    EXPECT_EQ(shows, 0);
    queue.advance(0.01);
    EXPECT_EQ(shows, 1);

    launcherShown = false;
    visibility.setShowsInDock(true);
    queue.advance(1);
    EXPECT_EQ(shows, 1);
}

TEST_F(VisibilityControllerTest, TheDelayedReshowDoesNothingOnceTheControllerIsGone)
{
    preferences.setBoolean("showInMenuBar", true);
    int reshows = 0;
    {
        VisibilityController shortLived(preferences, queue);
        shortLived.isLauncherShown = [] { return true; };
        shortLived.showLauncher = [&] { ++reshows; };
        shortLived.setShowsInDock(false);
    }
    queue.advance(1);
    EXPECT_EQ(reshows, 0);
}

TEST_F(VisibilityControllerTest, InitialActivationPolicy)
{
    EXPECT_EQ(VisibilityController::initialActivationPolicy(preferences), Policy::regular);
    preferences.setText("showInDock", "no");
    EXPECT_EQ(VisibilityController::initialActivationPolicy(preferences), Policy::regular);
    preferences.setBoolean("showInDock", false);
    EXPECT_EQ(VisibilityController::initialActivationPolicy(preferences), Policy::accessory);
}

TEST_F(VisibilityControllerTest, TheStatusItemExistsExactlyWhileTheMenuBarSettingIsOn)
{
    visibility.updateStatusItem();
    EXPECT_EQ(visibility.statusItem(), nullptr);
    visibility.toggleShowsInMenuBar();
    ASSERT_NE(visibility.statusItem(), nullptr);
    EXPECT_FALSE(visibility.statusItem()->icon().isNull());
    visibility.toggleShowsInMenuBar();
    EXPECT_EQ(visibility.statusItem(), nullptr);
}

TEST_F(VisibilityControllerTest, ALeftClickTogglesAndOtherClicksDoNot)
{
    visibility.statusItemClicked(QSystemTrayIcon::Trigger);
    visibility.statusItemClicked(QSystemTrayIcon::Context);
    EXPECT_EQ(toggles, 1);
}

TEST_F(VisibilityControllerTest, TheStatusMenuIsBuiltFromTheCurrentStateAndLanguage)
{
    visibility.addSettingsItems = [](QMenu* menu) { menu->addAction(QStringLiteral("settings item")); };
    preferences.setBoolean("showInMenuBar", true);
    QMenu menu;
    visibility.buildStatusMenu(&menu);
    EXPECT_EQ(describe(menu), "Shortcut | - | *Show in Taskbar | *Show in System Tray | Settings[settings item] | - "
                              "| About Tilewarden | Check for Updates… | - | Quit Tilewarden");

    L::setLanguage(AppLanguage::de);
    preferences.setBoolean("showInDock", false);
    QMenu again;
    visibility.buildStatusMenu(&again);
    EXPECT_EQ(describe(again), "Kurzbefehl | - | In der Taskleiste anzeigen | *Im Benachrichtigungsfeld anzeigen(off)"
                               "{Taskleiste oder Benachrichtigungsfeld bleibt immer aktiv.} | Einstellungen[settings item] "
                               "| - | Über Tilewarden | Nach Updates suchen… | - | Tilewarden beenden");
    L::setLanguage(AppLanguage::en);
}

TEST_F(VisibilityControllerTest, StatusMenuItemsRunTheirClosures)
{
    int updates = 0, quits = 0;
    visibility.checkForUpdates = [&] { ++updates; };
    visibility.quit = [&] { ++quits; };
    QMenu menu;
    visibility.buildStatusMenu(&menu);
    choose(menu, "Shortcut");
    choose(menu, "Check for Updates…");
    choose(menu, "Quit Tilewarden");
    EXPECT_EQ((std::vector {toggles, updates, quits}), (std::vector {1, 1, 1}));
}

TEST_F(VisibilityControllerTest, AboutKeepsTheLauncherAwayUntilThePanelCloses)
{
    auto* panel = new QWidget;
    visibility.openAboutPanel = [&] { return panel; };
    visibility.showAbout();
    EXPECT_EQ(hides, 1);
    EXPECT_TRUE(LauncherWindowController::auxiliaryFlows.contains("about"));
    delete panel;
    EXPECT_FALSE(LauncherWindowController::auxiliaryFlows.contains("about"));

    // No panel to watch: the launcher is not blocked.
    visibility.openAboutPanel = [] { return static_cast<QWidget*>(nullptr); };
    visibility.showAbout();
    EXPECT_FALSE(LauncherWindowController::auxiliaryFlows.contains("about"));
}

TEST_F(VisibilityControllerTest, TheTrayItemAppearsInARunningTray)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "no system tray on this display (run under Xvfb with a tray such as trayer)";
    preferences.setBoolean("showInMenuBar", true);
    visibility.updateStatusItem();
    ASSERT_NE(visibility.statusItem(), nullptr);
    EXPECT_TRUE(visibility.statusItem()->isVisible());
    ASSERT_NE(visibility.statusItem()->contextMenu(), nullptr);
    // The menu is filled as it is about to show, every time.
    Q_EMIT visibility.statusItem()->contextMenu()->aboutToShow();
    EXPECT_EQ(describe(*visibility.statusItem()->contextMenu()).rfind("Shortcut | - | ", 0), 0u);
}

} // namespace
