/*
 * Exercises VisibilityController's taskbar switch, tray item, tray menu and about box, with the
 * launcher and the desktop replaced by closures that count or record calls. The fixture hands it a
 * preference store and a queue whose time the tests advance by hand, so delays and repeated looks
 * at the tray need no waiting. Tests change a preference or a fixture field, call the controller
 * or advance the queue, then compare the menu text, the recorded taskbar entries and the tray
 * icon.
 */
#include "shell/menus/VisibilityController.h"

#include "MenuTestSupport.h"
#include "catalog/MemoryPreferencesStore.h"
#include "localization/L.h"
#include "shell/window/LauncherWindowController.h"
#include "support/VirtualMainQueue.h"

#include <QImage>
#include <QMenu>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QSystemTrayIcon>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using menu_test::choose;
using menu_test::describe;
using Entry = VisibilityController::TaskbarEntry;

class VisibilityControllerTest : public ::testing::Test {
protected:
    // The closures capture this and touch members declared after visibility, so they are set here
    // in the body, when every member exists. The language and auxiliaryFlows outlive a fixture, so
    // both are put into a known state in case an earlier test left them changed.
    VisibilityControllerTest()
    {
        L::setLanguage(AppLanguage::en);
        LauncherWindowController::auxiliaryFlows.clear();
        visibility.setTaskbarEntry = [this](Entry entry) { taskbarEntries.push_back(entry); };
        visibility.isLauncherShown = [this] { return launcherShown; };
        visibility.showLauncher = [this] { ++shows; };
        visibility.toggleLauncher = [this] { ++toggles; };
        visibility.toggleShortcut = [] { return ToggleShortcut::x11(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space)); };
        visibility.hideLauncher = [this] { ++hides; };
        visibility.isTrayAvailable = [this] { return trayRuns; };
        visibility.trayForeground = [this] { return trayForeground; };
        visibility.panelColour = [this] {
            ++panelReads;
            return panel;
        };
    }

    // Lightness of the tray item's symbol where it is drawn (the middle square).
    int symbolLightness()
    {
        // The pixel at 8, 8 is the middle of a 16 by 16 picture, and lightness runs from 0 for
        // black to 255 for white. The tray item has to exist, so tests assert that first.
        const QImage picture = visibility.trayIcon()->icon().pixmap(16).toImage();
        return picture.pixelColor(8, 8).lightness();
    }
    ~VisibilityControllerTest() override { LauncherWindowController::auxiliaryFlows.clear(); }

    // Builds a new menu on each call, so the text shows the preferences and the tray as they are
    // now. In that text a star marks a switch that is on, (off) an item that is disabled, and
    // braces hold its hint.
    std::string switches(VisibilityController::Header header = VisibilityController::Header::without)
    {
        QMenu menu;
        visibility.addItems(&menu, header);
        return describe(menu);
    }

    // Declared before visibility, which is constructed from both and must be destroyed before
    // them.
    MemoryPreferencesStore preferences;
    VirtualMainQueue queue;
    VisibilityController visibility {preferences, queue};
    std::vector<Entry> taskbarEntries;
    bool launcherShown = false;
    bool trayRuns = true;
    // Empty means that the desktop tells no colour. A foreground given by the tray wins over one
    // worked out from the panel.
    std::optional<QColor> trayForeground, panel;
    int panelReads = 0;
    int shows = 0, toggles = 0, hides = 0;
};

const std::string hint = "{At least one of taskbar and system tray stays on.}";

// With nothing stored the taskbar counts as on and the tray as off. A switch is disabled while it
// is the last one on, which is why the first and third rows lock one; with both off neither is
// locked.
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
        // The store lives through the whole loop, so an empty value has to remove the key;
        // otherwise the previous row's value would stay.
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
    // Six choices, two entries: the refused ones and the changes of the tray switch leave the
    // taskbar alone. Skipped comes from turning the taskbar off in the third choice, shown from
    // turning it on in the fifth.
    EXPECT_EQ(taskbarEntries, (std::vector {Entry::skipped, Entry::shown}));
}

// Calls the switch directly, past the menu's disabled item, to show that setTaskbarSwitch() keeps
// the rule itself. With the tray off the call neither stores a value nor touches the taskbar
// entry.
TEST_F(VisibilityControllerTest, TheTaskbarSwitchRefusesToHideBothAndReshowsTheLauncher)
{
    visibility.setTaskbarSwitch(false);
    EXPECT_TRUE(taskbarEntries.empty());
    EXPECT_EQ(preferences.boolean("showInDock"), std::nullopt);

    preferences.setBoolean("showInMenuBar", true);
    launcherShown = true;
    visibility.setTaskbarSwitch(false);
    EXPECT_EQ(preferences.boolean("showInDock"), false);
    EXPECT_EQ(taskbarEntries, (std::vector {Entry::skipped}));
    // The launcher is shown again 0.2 seconds after the switch: at 0.19 nothing has happened, and
    // the next 0.01 brings the one call.
    queue.advance(0.19);
    EXPECT_EQ(shows, 0);
    queue.advance(0.01);
    EXPECT_EQ(shows, 1);

    launcherShown = false;
    visibility.setTaskbarSwitch(true);
    queue.advance(1);
    EXPECT_EQ(shows, 1);
}

// The reshow is still waiting in the queue when the controller is destroyed at the end of the
// inner block. The queue outlives it, so the waiting work must not reach showLauncher any more.
TEST_F(VisibilityControllerTest, TheDelayedReshowDoesNothingOnceTheControllerIsGone)
{
    preferences.setBoolean("showInMenuBar", true);
    int reshows = 0;
    {
        VisibilityController shortLived(preferences, queue);
        shortLived.isLauncherShown = [] { return true; };
        shortLived.showLauncher = [&] { ++reshows; };
        shortLived.setTaskbarSwitch(false);
    }
    queue.advance(1);
    EXPECT_EQ(reshows, 0);
}

// A stored boolean false turns the switch off. A missing value and one of another type, here a
// text, both leave it on.
TEST_F(VisibilityControllerTest, TheTaskbarSwitchIsOnUnlessStoredAsFalse)
{
    EXPECT_TRUE(visibility.taskbarSwitchOn());
    preferences.setText("showInDock", "no");
    EXPECT_TRUE(visibility.taskbarSwitchOn());
    preferences.setBoolean("showInDock", false);
    EXPECT_FALSE(visibility.taskbarSwitchOn());
}

TEST_F(VisibilityControllerTest, TheTrayIconExistsExactlyWhileTheTraySwitchIsOn)
{
    visibility.updateTrayIcon();
    EXPECT_EQ(visibility.trayIcon(), nullptr);
    visibility.toggleTraySwitch();
    ASSERT_NE(visibility.trayIcon(), nullptr);
    EXPECT_FALSE(visibility.trayIcon()->icon().isNull());
    visibility.toggleTraySwitch();
    EXPECT_EQ(visibility.trayIcon(), nullptr);
}

TEST_F(VisibilityControllerTest, ALeftClickTogglesAndOtherClicksDoNot)
{
    visibility.trayIconActivated(QSystemTrayIcon::Trigger);
    visibility.trayIconActivated(QSystemTrayIcon::Context);
    EXPECT_EQ(toggles, 1);
}

TEST_F(VisibilityControllerTest, TheTrayMenuIsBuiltFromTheCurrentStateAndLanguage)
{
    visibility.addSettingsItems = [](QMenu* menu) { menu->addAction(QStringLiteral("settings item")); };
    visibility.checkForUpdates = [] { };
    preferences.setBoolean("showInMenuBar", true);
    QMenu menu;
    visibility.buildTrayMenu(&menu);
    EXPECT_EQ(describe(menu), "Shortcut | - | *Show in Taskbar | *Show in System Tray | Settings[settings item] | - "
                              "| About Tilewarden | Check for Updates… | - | Quit Tilewarden");

    // The language and the preferences are read when a menu is built, so the second menu is in
    // German, and with showInDock now false the tray switch becomes the locked one.
    L::setLanguage(AppLanguage::de);
    preferences.setBoolean("showInDock", false);
    QMenu again;
    visibility.buildTrayMenu(&again);
    EXPECT_EQ(describe(again), "Kurzbefehl | - | In der Taskleiste anzeigen | *Im Benachrichtigungsfeld anzeigen(off)"
                               "{Taskleiste oder Benachrichtigungsfeld bleibt immer aktiv.} | Einstellungen[settings item] "
                               "| - | Über Tilewarden | Nach Updates suchen… | - | Tilewarden beenden");
    L::setLanguage(AppLanguage::en);

    // A build without an update feed leaves the closure empty, and the item out.
    visibility.checkForUpdates = nullptr;
    QMenu withoutFeed;
    visibility.buildTrayMenu(&withoutFeed);
    const std::string text = describe(withoutFeed);
    // The separators on both sides are part of the text searched for, so a doubled separator left
    // by the missing item would fail as well.
    EXPECT_NE(text.find("| - | About Tilewarden | - | Quit Tilewarden"), std::string::npos) << text;
    EXPECT_EQ(text.find("Updates"), std::string::npos) << text;
}

TEST_F(VisibilityControllerTest, TrayMenuItemsRunTheirClosures)
{
    int updates = 0, quits = 0;
    visibility.checkForUpdates = [&] { ++updates; };
    visibility.quit = [&] { ++quits; };
    QMenu menu;
    visibility.buildTrayMenu(&menu);
    choose(menu, "Shortcut");
    choose(menu, "Check for Updates…");
    choose(menu, "Quit Tilewarden");
    EXPECT_EQ((std::vector {toggles, updates, quits}), (std::vector {1, 1, 1}));
}

TEST_F(VisibilityControllerTest, AboutKeepsTheLauncherAwayUntilTheDialogCloses)
{
    // This local hides the fixture's colour of the same name. It plays the dialog: the controller
    // hides the launcher once, adds the about flow and takes it out when this widget is destroyed.
    auto* panel = new QWidget;
    visibility.openAboutDialog = [&] { return panel; };
    visibility.showAbout();
    EXPECT_EQ(hides, 1);
    EXPECT_TRUE(LauncherWindowController::auxiliaryFlows.contains("about"));
    delete panel;
    EXPECT_FALSE(LauncherWindowController::auxiliaryFlows.contains("about"));

    // No panel to watch: the launcher is not blocked.
    visibility.openAboutDialog = [] { return static_cast<QWidget*>(nullptr); };
    visibility.showAbout();
    EXPECT_FALSE(LauncherWindowController::auxiliaryFlows.contains("about"));
}

// The about box in each language: icon, name, the version the build was given, the line
// that says what the program is, the licence and the home page, under a title that fits.
// A picture of each is kept under artifacts/offscreen/ for a person to look at.
TEST_F(VisibilityControllerTest, TheAboutBoxNamesTheProgramItsVersionLicenceAndHomePage)
{
    for (const AppLanguage language : AppLanguage::selectable) {
        L::setLanguage(language);
        const std::string name = std::string(language.rawValue());
        // The fixture leaves openAboutDialog alone, so this opens the dialog the controller comes
        // with.
        QWidget* about = visibility.openAboutDialog();
        ASSERT_NE(about, nullptr) << name;
        EXPECT_TRUE(about->isVisible()) << name;
        EXPECT_EQ(about->windowTitle().toStdString(), L::about()) << name;
        std::vector<std::string> shown;
        // Labels without text, such as the one that holds the icon, are left out. The list is
        // compared as a whole and in order, so an extra, missing or moved line fails.
        for (const QLabel* label : about->findChildren<QLabel*>()) {
            if (!label->text().isEmpty())
                shown.push_back(label->text().toStdString());
        }
        const std::vector<std::string> expected {
            "Tilewarden",
            TILEWARDEN_PROJECT_VERSION,
            L::aboutDescription(),
            L::licenceLead() + TILEWARDEN_PROJECT_LICENCE,
            "<a href=\"" TILEWARDEN_PROJECT_HOMEPAGE "\">" TILEWARDEN_PROJECT_HOMEPAGE "</a>",
        };
        EXPECT_EQ(shown, expected) << name;
        const auto* icon = about->findChild<QLabel*>(QStringLiteral("aboutIcon"));
        ASSERT_NE(icon, nullptr) << name;
        EXPECT_FALSE(icon->pixmap().isNull()) << name;
        // Room for the title in a title bar's larger bold font, beside the window's buttons.
        QFont titleFont = about->font();
        titleFont.setBold(true);
        titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
        EXPECT_GE(about->width(), QFontMetrics(titleFont).horizontalAdvance(about->windowTitle()) + 120) << name;

        const QString path = QStringLiteral(TILEWARDEN_ARTIFACTS_DIR "/offscreen/about-%1.png").arg(QString::fromStdString(name));
        QDir().mkpath(QFileInfo(path).path());
        EXPECT_TRUE(about->grab().save(path)) << name;

        // Escape closes it, and closing deletes it.
        QPointer<QWidget> watched = about;
        QTest::keyClick(about, Qt::Key_Escape);
        // The dialog's deletion is deferred to an event, and no event loop runs here to deliver
        // it, so it is sent by hand. The QPointer turns null once the dialog is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(watched.isNull()) << name;
        // Does nothing after a deletion that worked; otherwise it frees the dialog before the next
        // language opens its own.
        delete watched.data();
    }
    L::setLanguage(AppLanguage::en);
}

TEST_F(VisibilityControllerTest, TheTrayItemAppearsInARunningTray)
{
    // Asks Qt itself, because the fixture's trayRuns says true whatever the display offers.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "no system tray on this display (run under Xvfb with a tray such as trayer)";
    preferences.setBoolean("showInMenuBar", true);
    visibility.updateTrayIcon();
    ASSERT_NE(visibility.trayIcon(), nullptr);
    EXPECT_TRUE(visibility.trayIcon()->isVisible());
    ASSERT_NE(visibility.trayIcon()->contextMenu(), nullptr);
    // The menu is filled as it is about to show, every time.
    Q_EMIT visibility.trayIcon()->contextMenu()->aboutToShow();
    EXPECT_EQ(describe(*visibility.trayIcon()->contextMenu()).rfind("Shortcut | - | ", 0), 0u);
}

// Without a tray the taskbar entry has to stay, even when the stored values say otherwise. Those
// values are left as they are, so the wish for a tray item is kept.
TEST_F(VisibilityControllerTest, WithoutATrayTheTraySwitchIsOffAndTheTaskbarEntryStays)
{
    trayRuns = false;
    const std::string taskbar = L::showInTaskbar(), tray = L::showInTray();
    const std::string noTray = "{" + L::noSystemTray() + "}", keepOne = "{" + L::visibilityHint() + "}";
    EXPECT_EQ(switches(), "*" + taskbar + "(off)" + keepOne + " | " + tray + "(off)" + noTray);
    visibility.toggleTraySwitch();
    EXPECT_EQ(preferences.boolean("showInMenuBar"), std::nullopt) << "the disabled switch does nothing";

    // Written while a tray ran: the tray item would be the only presence, and it cannot show.
    preferences.setBoolean("showInMenuBar", true);
    preferences.setBoolean("showInDock", false);
    EXPECT_TRUE(visibility.showsInTaskbar());
    visibility.startFollowingTray();
    EXPECT_EQ(visibility.trayIcon(), nullptr);
    EXPECT_EQ(taskbarEntries, (std::vector {Entry::shown}));
    // The stars follow the stored values, not what is on screen: the taskbar switch reads off
    // while its entry is shown, and the tray switch reads on while there is no icon.
    EXPECT_EQ(switches(), taskbar + " | *" + tray + "(off)" + noTray) << "the taskbar entry can be switched on";
    preferences.setBoolean("showInDock", true);
    visibility.setTaskbarSwitch(false);
    EXPECT_EQ(preferences.boolean("showInDock"), true) << "the tray does not count as the presence that stays";
}

// The preferences ask for the tray item alone. While no tray runs the taskbar entry takes its
// place, and a change is noticed at the next look, one trayCheckInterval after the last.
TEST_F(VisibilityControllerTest, TheTrayIsFollowedAsItComesAndGoes)
{
    preferences.setBoolean("showInMenuBar", true);
    preferences.setBoolean("showInDock", false);
    trayRuns = false;
    visibility.startFollowingTray();
    EXPECT_EQ(visibility.trayIcon(), nullptr);
    EXPECT_EQ(taskbarEntries, (std::vector {Entry::shown}));

    trayRuns = true;
    queue.advance(VisibilityController::trayCheckInterval - 0.01);
    EXPECT_EQ(visibility.trayIcon(), nullptr) << "looked for again only after the interval";
    queue.advance(0.01);
    EXPECT_NE(visibility.trayIcon(), nullptr) << "a tray that appeared gets the item";
    EXPECT_EQ(taskbarEntries, (std::vector {Entry::shown, Entry::skipped}));

    trayRuns = false;
    queue.advance(VisibilityController::trayCheckInterval);
    EXPECT_EQ(visibility.trayIcon(), nullptr);
    EXPECT_EQ(taskbarEntries, (std::vector {Entry::shown, Entry::skipped, Entry::shown}))
        << "the taskbar entry comes back when the tray goes";
    queue.advance(10 * VisibilityController::trayCheckInterval);
    EXPECT_EQ(taskbarEntries.size(), 3u) << "nothing changes while the tray stays away";
}

TEST_F(VisibilityControllerTest, TheTrayIsLookedForOnlyWhileTheTrayItemIsOn)
{
    visibility.startFollowingTray();
    EXPECT_EQ(queue.pendingCount(), 0u) << "with the tray item off nothing wakes the program";
    visibility.toggleTraySwitch();
    EXPECT_EQ(queue.pendingCount(), 1u);
    // The look that ran has put the next one in the queue, so one is pending again, not zero and
    // not two.
    queue.advance(VisibilityController::trayCheckInterval);
    EXPECT_EQ(queue.pendingCount(), 1u) << "one look at a time";

    // Off again: the look that was due is the last.
    visibility.toggleTraySwitch();
    queue.advance(VisibilityController::trayCheckInterval);
    EXPECT_EQ(queue.pendingCount(), 0u);

    // The switch shows the tray as it is now, even without the looks.
    trayRuns = false;
    EXPECT_NE(switches().find(L::noSystemTray()), std::string::npos);
}

TEST_F(VisibilityControllerTest, TheTraySymbolStandsOutOnItsPanel)
{
    preferences.setBoolean("showInMenuBar", true);
    struct Case {
        const char* name;
        std::optional<QColor> foreground, panel;
        bool light;
    };
    // The last row has the first row's dark panel, which calls for a light symbol by itself, so a
    // dark result there can come only from the foreground. The blue panel is strongly coloured yet
    // dark: its lightness is (0x10 + 0xa0) / 2 = 88 of 255.
    const std::vector<Case> cases {
        {"dark panel", std::nullopt, QColor(0x20, 0x20, 0x20), true},
        {"saturated blue panel", std::nullopt, QColor(0x10, 0x30, 0xa0), true},
        {"light panel", std::nullopt, QColor(0xe8, 0xe8, 0xe8), false},
        {"the tray's own colour wins", QColor(0x10, 0x10, 0x10), QColor(0x20, 0x20, 0x20), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trayForeground = c.foreground;
        panel = c.panel;
        visibility.startFollowingTray();
        ASSERT_NE(visibility.trayIcon(), nullptr);
        if (c.light)
            EXPECT_GT(symbolLightness(), 200);
        else
            EXPECT_LT(symbolLightness(), 60);
        // Removes the item so that the next row starts without one and its symbol is drawn anew;
        // the preference then goes back on for startFollowingTray().
        preferences.setBoolean("showInMenuBar", false);
        visibility.updateTrayIcon();
        preferences.setBoolean("showInMenuBar", true);
    }
}

// Neither startFollowingTray() nor a later look asks for the panel's colour while the launcher is
// shown. Once it is hidden, the periodic look asks again and redraws the symbol of the existing
// item: dark for 0xf0, light for 0x18.
TEST_F(VisibilityControllerTest, ThePanelIsLookedAtAgainOnlyWhileTheLauncherLeavesItVisible)
{
    preferences.setBoolean("showInMenuBar", true);
    launcherShown = true;
    panel = QColor(0xf0, 0xf0, 0xf0);
    visibility.startFollowingTray();
    ASSERT_NE(visibility.trayIcon(), nullptr);
    queue.advance(VisibilityController::trayCheckInterval);
    EXPECT_EQ(panelReads, 0) << "the shown launcher covers the panel";

    launcherShown = false;
    queue.advance(VisibilityController::trayCheckInterval);
    EXPECT_LT(symbolLightness(), 60) << "dark on the light panel";

    // The desktop's theme changes to a dark panel: the next look follows it.
    panel = QColor(0x18, 0x18, 0x18);
    queue.advance(VisibilityController::trayCheckInterval);
    EXPECT_GT(symbolLightness(), 200);
}

} // namespace
