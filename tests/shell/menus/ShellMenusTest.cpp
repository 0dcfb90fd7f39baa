/*
 * Checks how ShellMenus joins the launcher window, the launcher's menu and the tray's visibility
 * controls. The fixture builds the model, then a LauncherWindowController on it, then the
 * ShellMenus on both; fades and delays pass only when a test advances the queue. The launcher's
 * menu is opened for real by emitting the root view's menuRequested, which blocks until the popup
 * closes, so a timer set beforehand reads and closes it from inside.
 */
#include "shell/menus/ShellMenus.h"

#include "MenuTestSupport.h"
#include "shell/menus/VisibilityController.h"
#include "shell/window/LauncherWindow.h"
#include "shell/window/LauncherWindowController.h"
#include "support/ModelFixture.h"
#include "views/LauncherRootView.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class ShellMenusTest : public ModelFixture {
protected:
    ShellMenusTest()
    {
        // Filled before makeModel(), so that the model starts with these two apps.
        installed = layout_text::apps("Alpha,Beta");
        makeModel();
        // Each opening succeeds without starting anything, so no real program is launched from a
        // test.
        const auto opens = [](const std::string&, std::uint32_t) {
            return LauncherWindowController::Opening([] { return Expected<void>(); });
        };
        controller = std::make_unique<LauncherWindowController>(model(), preferences, queue, opens);
        menus = std::make_unique<ShellMenus>(model(), *controller, preferences, queue, [this] { ++toggles; });
    }

    ~ShellMenusTest() override
    {
        // The menus were built on a reference to the controller, so they go first. Both are
        // released here, not left to the members' destructors, so that they are gone before the
        // static list is cleared for the next test.
        menus.reset();
        controller.reset();
        LauncherWindowController::auxiliaryFlows.clear();
    }

    menu_test::ScopedEnv configHome {"XDG_CONFIG_HOME", (home / "config").string()};
    std::unique_ptr<LauncherWindowController> controller;
    std::unique_ptr<ShellMenus> menus;
    int toggles = 0;
};

TEST_F(ShellMenusTest, TheSettingsButtonOpensTheLauncherMenuAtItsAnchor)
{
    menus->setToggleShortcut([] { return ToggleShortcut::x11(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space)); }, {});
    controller->show();
    queue.advance(LauncherWindowController::fadeDuration);
    std::string shown;
    QPoint at;
    // The menu runs its own loop; it is read and closed from inside it.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // If no popup opened, shown stays empty and the checks after the signal fail, instead of a
        // null pointer being used.
        if (!menu)
            return;
        shown = menu_test::describe(*menu);
        at = menu->pos();
        menu->close();
    });
    // Returns only after the menu has closed, so shown and at are filled by the next line. The
    // timer must be set before this, or nothing would close the menu.
    Q_EMIT controller->rootView().menuRequested(QPoint(40, 60));
    EXPECT_EQ(shown.rfind("Grid[", 0), 0u) << shown;
    EXPECT_NE(shown.find("#Visibility | *Show in Taskbar(off)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Shortcut | - | Quit Tilewarden"), std::string::npos) << shown;
    EXPECT_EQ(at, QPoint(40, 60));
}

TEST_F(ShellMenusTest, TheVisibilityClosuresReachTheLauncher)
{
    VisibilityController& visibility = menus->visibility();
    visibility.isTrayAvailable = [] { return true; };
    EXPECT_FALSE(visibility.isLauncherShown());
    controller->show();
    EXPECT_TRUE(visibility.isLauncherShown());
    // Goes to the closure given to ShellMenus, which only counts here; the controller's own state
    // is not changed by it.
    visibility.toggleLauncher();
    EXPECT_EQ(toggles, 1);

    // Switching the taskbar entry off while shown brings the launcher back 0.2 s later,
    // also when the change of presence took it away meanwhile.
    preferences.setBoolean("showInMenuBar", true);
    visibility.setTaskbarSwitch(false);
    visibility.hideLauncher();
    // The two steps close in on the delay from both sides: still hidden at 0.19 s, shown at 0.19 +
    // 0.01 = 0.20 s.
    queue.advance(0.19);
    EXPECT_FALSE(controller->isShown());
    queue.advance(0.01);
    EXPECT_TRUE(controller->isShown());
}

TEST_F(ShellMenusTest, OnlyABuildWithAnUpdateFeedOffersChecksAndWritesTheirSettings)
{
    // One flag answers for the whole round: the two stored keys, the tray menu and the launcher's
    // menu must all agree with it.
    struct Case {
        std::string feed;
        bool offered;
    };
    for (const Case& c : {Case {"", false}, Case {"https://updates.example.org/feed.json", true}}) {
        // A new store in each round, so that keys written in one cannot be taken for the work of
        // the other.
        MemoryPreferencesStore fresh;
        UpdateChecker::Options options = UpdateChecker::buildOptions();
        options.feedAddress = c.feed;
        // Nothing is downloaded here; a check that tried would count.
        int downloadsMade = 0;
        options.makeDownload = [&downloadsMade]() -> Expected<std::unique_ptr<FeedDownload>> {
            ++downloadsMade;
            return Error {"no network in this test"};
        };
        // Assigning alone would build the new object while the old one still exists, and both
        // would be attached to the same controller.
        menus.reset();
        menus = std::make_unique<ShellMenus>(model(), *controller, fresh, queue, [] { }, options);
        menus->start();
        EXPECT_EQ(fresh.contains("updateAutomaticChecks"), c.offered) << c.feed;
        EXPECT_EQ(fresh.contains("updateCheckInterval"), c.offered) << c.feed;

        // The tray menu, and the launcher's own menu behind the settings button.
        QMenu tray;
        menus->visibility().buildTrayMenu(&tray);
        EXPECT_EQ(menu_test::describe(tray).find("Check for Updates") != std::string::npos, c.offered)
            << menu_test::describe(tray);
        controller->show();
        queue.advance(LauncherWindowController::fadeDuration);
        std::string shown;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            shown = menu_test::describe(*menu);
            menu->close();
        });
        Q_EMIT controller->rootView().menuRequested(QPoint(40, 60));
        // Needed for the round that offers no checks: a menu that was never read would also lack
        // the item and pass unnoticed.
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.find("Check for Updates") != std::string::npos, c.offered) << shown;
        // Neither start() nor building the menus may begin a download by itself.
        EXPECT_EQ(downloadsMade, 0);
    }
}

} // namespace
