/*
 * Runs the real launcher application against a temporary home and checks it through its window,
 * menus, model and request handler. The fixture points the environment at the temporary folders,
 * builds preferences, services and application in that order, and waits until the menus exist
 * before a test body starts. Most checks then act on one side, such as a key press or a model
 * call, and look for the effect on another, such as the window, the menu bar or the layout file on
 * disk. The last part restarts the application on the same services to compare the time of the
 * first paint with the arrival of the menus.
 */
#include "shell/startup/LauncherApp.h"

#include "catalog/AtomicFile.h"
#include "catalog/JsonPreferencesStore.h"
#include "localization/L.h"
#include "model/LauncherModel.h"
#include "shell/menus/ShellMenus.h"
#include "shell/menus/VisibilityController.h"
#include "shell/startup/ShellServices.h"
#include "shell/window/LauncherWindow.h"
#include "shell/window/LauncherWindowController.h"
#include "support/TempDir.h"
#include "views/LauncherRootView.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

namespace {

// The launcher application as the program builds it, in a temporary home with two applications.
class LauncherAppTest : public ::testing::Test {
protected:
    LauncherAppTest()
    {
        L::setLanguage(AppLanguage::en);
        const auto applications = home / "data" / "applications";
        std::filesystem::create_directories(applications);
        for (const char* name : {"Alpha", "Beta"}) {
            std::ofstream(applications / (std::string(name) + ".desktop"))
                << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=/bin/true\n";
        }
        std::filesystem::create_directories(home / "runtime");
        // The environment has to point into the temporary home before the services are built, so
        // that the layout lands in home/data/Tilewarden, where the quitting tests look for it. An
        // old value is noted before it is overwritten, and the destructor puts the noted ones
        // back.
        for (const auto& [name, folder] : std::vector<std::pair<const char*, std::string>> {
                 {"HOME", "home"}, {"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "config"},
                 {"XDG_DATA_DIRS", "system"}, {"XDG_RUNTIME_DIR", "runtime"}}) {
            if (const char* old = std::getenv(name))
                m_saved.emplace_back(name, old);
            ::setenv(name, (home / folder).c_str(), 1);
        }
        preferences = std::make_unique<JsonPreferencesStore>((home / "config" / "preferences.json").string());
        preferences->setBoolean("languageStepShown", true);
        // With rescans on the calling thread, the tests can read the scanned applications from the
        // model without waiting for another thread.
        services = std::make_unique<ShellServices>(*preferences, ShellServices::Rescans::onCallingThread);
        app = std::make_unique<LauncherApp>(*services, LauncherApp::Options {});
        app->start();
        // The tray, the settings menu and the hot key come once the first frame is drawn.
        EXPECT_TRUE(QTest::qWaitFor([this] { return app->menus() != nullptr; }, 3000));
    }

    ~LauncherAppTest() override
    {
        // The application goes before the language and the environment change back, so that
        // nothing it does on its way out sees the restored values.
        app.reset();
        L::setLanguage(AppLanguage::en);
        for (const auto& [name, value] : m_saved)
            ::setenv(name.c_str(), value.c_str(), 1);
    }

    LauncherWindowController& controller() { return *app->controller(); }

    // Menu titles as text, e.g. "Tilewarden[About Tilewarden|-|...] Edit[...]".
    std::string menus()
    {
        const auto* bar = controller().window().findChild<QMenuBar*>();
        if (bar == nullptr)
            return "<no menu bar>";
        std::string text;
        // Each action of the bar is expected to carry a menu, because its title is read without a
        // check. The bar is looked up anew on every call, since a change of language replaces it.
        for (QAction* menu : bar->actions()) {
            text += (text.empty() ? "" : " ") + menu->menu()->title().toStdString() + "[";
            bool first = true;
            for (QAction* item : menu->menu()->actions()) {
                text += (first ? "" : "|") + (item->isSeparator() ? std::string("-") : item->text().toStdString());
                first = false;
            }
            text += "]";
        }
        return text;
    }

    // The key goes to the window handle and not to a chosen widget, so the window's own focus and
    // shortcut handling decides who receives it. The window must already have been shown, or there
    // is no handle.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(controller().window().windowHandle(), key, modifiers);
    }

    // The order matters: members are destroyed from the last to the first, so the application goes
    // before the services it uses, these before the preferences, and the temporary folder outlives
    // them all.
    TempDir home;
    std::unique_ptr<JsonPreferencesStore> preferences;
    std::unique_ptr<ShellServices> services;
    std::unique_ptr<LauncherApp> app;

private:
    std::vector<std::pair<std::string, std::string>> m_saved;
};

TEST_F(LauncherAppTest, LaunchingShowsTheLauncherOverTheScannedApplications)
{
    EXPECT_TRUE(controller().isShown());
    EXPECT_TRUE(controller().window().isVisible());
    EXPECT_EQ(app->model().apps().size(), 2u);
    // The controller carries out what the model asks: a tap beside the tiles hides the launcher.
    app->model().pointerChanged(PointerGesture::from({2, 2}, {2, 2}));
    // The gesture starts and ends at the same point, (2, 2), which makes it a tap and not a drag.
    app->model().pointerEnded(PointerGesture::from({2, 2}, {2, 2}));
    EXPECT_FALSE(controller().isShown());
}

TEST_F(LauncherAppTest, TheMainMenuFollowsTheLanguage)
{
    EXPECT_EQ(menus(), "Tilewarden[About Tilewarden|-|Hide Tilewarden|Quit Tilewarden] "
                       "Edit[Undo|Redo|-|Cut|Copy|Paste|Select All|-|Close]");
    app->model().setLanguage(AppLanguage::de);
    EXPECT_EQ(menus(), "Tilewarden[Über Tilewarden|-|Tilewarden ausblenden|Tilewarden beenden] "
                       "Bearbeiten[Widerrufen|Wiederholen|-|Ausschneiden|Kopieren|Einsetzen|Alles auswählen|-|Schließen]");
    // menus() reads the first bar it finds, so a leftover second bar could go unnoticed there. The
    // count is taken without running the event loop in between, so the old bar must be gone by the
    // time setLanguage returns.
    EXPECT_EQ(controller().window().findChildren<QMenuBar*>().size(), 1) << "the old menu bar is gone";
}

TEST_F(LauncherAppTest, ControlShortcutsReachTheMenusFromTheLauncher)
{
    ASSERT_TRUE(controller().isShown());
    press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(controller().isShown()) << "Control+W closes the launcher";
    // The launcher has to be shown again first; otherwise the check after Control+H would pass on
    // the hiding that Control+W did.
    controller().show();
    press(Qt::Key_H, Qt::ControlModifier);
    EXPECT_FALSE(controller().isShown()) << "Control+H hides it";
}

TEST_F(LauncherAppTest, ControlZTakesBackOneStepAndTheEditMenuFollowsTheHistory)
{
    // Finds a menu item by its exact English text, which works because the fixture sets the
    // language to English. The pointers belong to the current menu bar, so they must not be kept
    // across a change of language.
    const auto item = [this](const char* name) -> QAction* {
        for (QAction* action : controller().window().findChild<QMenuBar*>()->findChildren<QAction*>()) {
            if (action->text() == QLatin1String(name))
                return action;
        }
        return nullptr;
    };
    QAction* undo = item("Undo");
    QAction* redo = item("Redo");
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(redo, nullptr);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    LauncherModel& model = app->model();
    // Two separate steps go into the history. From "Alpha,Beta", moving item 1 to place 0 gives
    // "Beta,Alpha", and the new folder is then added at the end.
    model.move(model.items()[1].id(), 0);
    model.newEmptyFolder();
    ASSERT_EQ(describe(model.items()), "Beta,Alpha,[New Folder:]");
    EXPECT_TRUE(undo->isEnabled());

    // With the bar in the window, the key still undoes one step, not two.
    press(Qt::Key_Z, Qt::ControlModifier);
    // A key handled twice would have undone the move as well and left "Alpha,Beta".
    EXPECT_EQ(describe(model.items()), "Beta,Alpha");
    EXPECT_TRUE(redo->isEnabled());
    undo->trigger();
    EXPECT_EQ(describe(model.items()), "Alpha,Beta");
    // Both steps are taken back now, so the history has nothing left to undo and the item must
    // turn itself off.
    EXPECT_FALSE(undo->isEnabled());
    redo->trigger();
    EXPECT_EQ(describe(model.items()), "Beta,Alpha");
}

TEST_F(LauncherAppTest, RequestsFromOtherStartsReachTheLauncher)
{
    using instance_protocol::Request;
    EXPECT_EQ(app->handleRequest({"hide", {}}).status, 0);
    EXPECT_FALSE(controller().isShown());
    // Reopening is asked for while the launcher is hidden, showing while it is already shown. Both
    // must leave it shown, so a repeated request does not toggle it.
    EXPECT_EQ(app->handleRequest({"reopen", {}}).status, 0);
    EXPECT_TRUE(controller().isShown());
    EXPECT_EQ(app->handleRequest({"show", {}}).status, 0);
    EXPECT_TRUE(controller().isShown());
    const auto exported = app->handleRequest({"export", {}});
    EXPECT_EQ(exported.status, 0);
    EXPECT_NE(exported.data.find("Alpha.desktop"), std::string::npos);
    // An unknown command is answered with status 1, where the known ones above give 0.
    EXPECT_EQ(app->handleRequest({"launch-missiles", {}}).status, 1);
}

TEST_F(LauncherAppTest, QuittingSavesTheLayout)
{
    const auto layout = home / "data" / "Tilewarden" / "layout.json";
    ASSERT_TRUE(std::filesystem::exists(layout));
    // Launching has already written a layout. With that file removed, whatever is found afterwards
    // was written by aboutToQuit(), although the model has not changed since. A missing file reads
    // as empty text and fails the check instead of throwing.
    std::filesystem::remove(layout);
    app->aboutToQuit();
    EXPECT_NE(atomic_file::read(layout.string()).value_or("").find("Beta.desktop"), std::string::npos);
}

TEST_F(LauncherAppTest, QuittingSavesAgainWhatFailedToSave)
{
    // Something that is not a file where the layout goes: every save of it fails.
    const auto layout = home / "data" / "Tilewarden" / "layout.json";
    std::filesystem::remove(layout);
    // An empty folder takes the file's place, so it can be removed again with a plain remove()
    // further down.
    std::filesystem::create_directory(layout);
    app->model().sortByName();
    ASSERT_TRUE(app->model().saveProblem());

    std::filesystem::remove(layout);
    app->aboutToQuit();
    EXPECT_NE(atomic_file::read(layout.string()).value_or("").find("Beta.desktop"), std::string::npos);
    // A save that succeeds also clears the problem noted by the one that failed.
    EXPECT_EQ(app->model().saveProblem(), std::nullopt);
}

TEST_F(LauncherAppTest, TheProgramBecomingActiveShowsTheLauncherButNotForAMenuOfItsOwn)
{
    // The launcher that launching showed has become the active window, so that its
    // activation does not arrive after the hiding below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(controller().window().windowHandle()));
    controller().hide(std::nullopt);
    // isShown() turns false as soon as hiding starts, while the window stays visible until it has
    // faded out. The wait makes sure that the fade is over before the program is activated.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller().window().isVisible(); }, 3000));
    // The tray item's menu takes the keyboard, which activates the program on X11.
    QMenu trayMenu;
    trayMenu.addAction(QStringLiteral("Quit"));
    trayMenu.popup(QPoint(1800, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == &trayMenu; }, 3000));
    app->programActivated();
    EXPECT_FALSE(controller().isShown()) << "the menu came up and the launcher with it";
    trayMenu.close();
    // Activated from its taskbar entry, the program shows the launcher.
    app->programActivated();
    EXPECT_TRUE(controller().isShown());
}

// Every Quit ends the program, whatever the launcher is doing, and saves on the way: the
// real menu items, run by the program's own event loop.
TEST_F(LauncherAppTest, EveryQuitEndsTheProgramWhetherTheLauncherIsShownFadingOrHidden)
{
    enum class State { shown, fading, hidden };
    // Looks for Quit by its text in the current language and gives null if the menu has none. The
    // cast on the last line gives both returns the same type, which the lambda's deduced return
    // type needs.
    const auto quitIn = [](const QMenu& menu) {
        for (QAction* action : menu.actions()) {
            if (action->text().toStdString() == L::quit())
                return action;
        }
        return static_cast<QAction*>(nullptr);
    };
    const std::map<std::string, std::function<void()>> ways {
        {"launcher menu",
         [&] {
             // The menu runs its own loop; Quit is chosen from inside it.
             QTimer::singleShot(0, [&] {
                 if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()); popup && quitIn(*popup))
                     quitIn(*popup)->trigger();
             });
             Q_EMIT controller().rootView().menuRequested(QPoint(20, 20));
         }},
        {"tray menu",
         [&] {
             QMenu menu;
             app->menus()->visibility().buildTrayMenu(&menu);
             if (QAction* quit = quitIn(menu))
                 quit->trigger();
         }},
        {"main menu",
         [&] {
             for (QAction* menu : controller().window().findChild<QMenuBar*>()->actions()) {
                 if (QAction* quit = quitIn(*menu->menu()))
                     quit->trigger();
             }
         }},
        {"Control+Q", [&] { press(Qt::Key_Q, Qt::ControlModifier); }},
    };
    struct Case {
        std::string way;
        State state;
    };
    // The launcher's menu and Control+Q both go through the launcher's window, so they have no
    // case for the hidden state.
    const std::vector<Case> cases {
        {"launcher menu", State::shown}, {"launcher menu", State::fading},
        {"tray menu", State::shown},     {"tray menu", State::fading},     {"tray menu", State::hidden},
        {"main menu", State::shown},     {"main menu", State::fading},     {"main menu", State::hidden},
        {"Control+Q", State::shown},     {"Control+Q", State::fading},
    };
    const auto layout = home / "data" / "Tilewarden" / "layout.json";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way + (c.state == State::shown ? ", shown" : c.state == State::fading ? ", fading" : ", hidden"));
        // Each case starts from a shown launcher, whatever the one before left behind. Hiding
        // without a wait leaves it fading; waiting until the window is invisible makes it hidden.
        controller().show();
        if (c.state != State::shown)
            controller().hide(std::nullopt);
        if (c.state == State::hidden) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !controller().window().isVisible(); }, 3000));
        }
        // Removing the file makes its existence after the loop proof of a save in this very case.
        std::filesystem::remove(layout);

        // The timer ends the event loop after three seconds if Quit did not, so a failure is
        // reported instead of hanging the run. Leaving the loop that way also emits aboutToQuit,
        // so the layout file alone would not show that Quit worked; this flag does.
        bool ended = true;
        QTimer stillRunning;
        stillRunning.setSingleShot(true);
        QObject::connect(&stillRunning, &QTimer::timeout, [&] {
            ended = false;
            QCoreApplication::exit(1);
        });
        stillRunning.start(3000);
        // Runs inside the event loop started on the next line. Called directly, it would ask the
        // application to quit before there was a loop to end.
        QTimer::singleShot(0, ways.at(c.way));
        QApplication::exec();
        stillRunning.stop();

        EXPECT_TRUE(ended) << "the program still ran";
        EXPECT_TRUE(std::filesystem::exists(layout)) << "quitting did not save the layout";
    }
}

} // namespace

namespace {

// Notes when the first paint of a window's widgets happened, by the menus' presence then.
class PaintWatch final : public QObject {
public:
    // Must be set before the filter is installed, since calling an empty std::function throws.
    std::function<bool()> menusExist;
    bool painted = false;
    bool menusAtFirstPaint = false;

    // Installed on the application, the filter sees the events of every object in the main thread
    // before the object itself does. It notes just the first paint in a window titled "Tilewarden"
    // and returns false, so each event still reaches its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!painted && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->window()->windowTitle() == QStringLiteral("Tilewarden")) {
            painted = true;
            menusAtFirstPaint = menusExist();
        }
        return false;
    }
};

// The first frame is not kept waiting for the tray, the settings menu, the update checker
// or the hot key: they come once it is drawn, while the launcher fades in.
TEST_F(LauncherAppTest, TheFirstFrameComesBeforeTheMenusTrayAndHotKey)
{
    // The fixture has already started an application and waited for its menus, so the test drops
    // it and starts a second one under watch.
    app.reset();
    PaintWatch watch;
    // The pointer is tested first because app stays null until make_unique has returned, and a
    // paint could arrive before that.
    watch.menusExist = [this] { return app && app->menus() != nullptr; };
    qApp->installEventFilter(&watch);
    app = std::make_unique<LauncherApp>(*services, LauncherApp::Options {});
    app->start();
    EXPECT_TRUE(controller().isShown());
    // No event loop has run since start(), so the launcher is shown already but the menus must
    // still be missing.
    EXPECT_EQ(app->menus(), nullptr);

    ASSERT_TRUE(QTest::qWaitFor([&] { return app->menus() != nullptr; }, 3000));
    qApp->removeEventFilter(&watch);
    EXPECT_TRUE(watch.painted);
    EXPECT_FALSE(watch.menusAtFirstPaint);
    // Once there, the hot key's menus work as before: the tray menu offers Quit.
    QMenu trayMenu;
    app->menus()->visibility().buildTrayMenu(&trayMenu);
    EXPECT_FALSE(trayMenu.actions().isEmpty());
}

} // namespace
