/*
 * Runs the real delegate with its services and window against a throwaway home. The fixture
 * redirects the environment, writes two desktop entries, then builds preferences, services and
 * delegate in that order and finishes launching, so a test body starts with the launcher on
 * screen. Tests act through the model, key presses and requests, and read back visibility, menu
 * text, reply status or the layout file.
 */
#include "shell/AppDelegate.h"

#include "catalog/AtomicFile.h"
#include "catalog/JsonPreferencesStore.h"
#include "localization/L.h"
#include "model/LauncherModel.h"
#include "shell/LauncherWindow.h"
#include "shell/LauncherWindowController.h"
#include "shell/ShellServices.h"
#include "support/TempDir.h"

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The delegate as the program builds it, in a temporary home with two applications.
class AppDelegateTest : public ::testing::Test {
protected:
    AppDelegateTest()
    {
        // The language is set outside any object the fixture owns, so an earlier test could have
        // changed it; the menu test counts on English titles at the start.
        L::setLanguage(AppLanguage::en);
        // This lies under what becomes XDG_DATA_HOME, and the entries must be there before
        // launching, which scans for them.
        const auto applications = home / "data" / "applications";
        std::filesystem::create_directories(applications);
        for (const char* name : {"Alpha", "Beta"}) {
            std::ofstream(applications / (std::string(name) + ".desktop"))
                << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=/bin/true\n";
        }
        std::filesystem::create_directories(home / "runtime");
        // "system" is never created, which keeps the applications installed on the machine out of
        // the scan; otherwise the count of two would not hold.
        for (const auto& [name, folder] : std::vector<std::pair<const char*, std::string>> {
                 {"HOME", "home"}, {"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "config"},
                 {"XDG_DATA_DIRS", "system"}, {"XDG_RUNTIME_DIR", "runtime"}}) {
            if (const char* old = std::getenv(name))
                m_saved.emplace_back(name, old);
            ::setenv(name, (home / folder).c_str(), 1);
        }
        // From here on the redirected environment must be in place, since paths are worked out
        // from it. Each object is handed the one before it by reference.
        preferences = std::make_unique<JsonPreferencesStore>((home / "config" / "preferences.json").string());
        preferences->setBoolean("languageStepShown", true);
        // Scanning on the calling thread lets the tests read the model right after launching,
        // without waiting.
        services = std::make_unique<ShellServices>(*preferences, ShellServices::Rescans::onCallingThread);
        delegate = std::make_unique<AppDelegate>(*services, AppDelegate::Options {});
        delegate->applicationDidFinishLaunching();
    }

    ~AppDelegateTest() override
    {
        // Members are destroyed only after this body, so without the explicit reset the delegate
        // would still be alive while the language and environment change beneath it.
        delegate.reset();
        L::setLanguage(AppLanguage::en);
        for (const auto& [name, value] : m_saved)
            ::setenv(name.c_str(), value.c_str(), 1);
    }

    LauncherWindowController& controller() { return *delegate->controller(); }

    // Menu titles as text, e.g. "Tilewarden[About Tilewarden|-|...] Edit[...]".
    std::string menus()
    {
        const auto* bar = controller().window().findChild<QMenuBar*>();
        // A marker instead of a null access: the comparison then fails with a readable text.
        if (bar == nullptr)
            return "<no menu bar>";
        std::string text;
        for (QAction* menu : bar->actions()) {
            // Relies on every entry of the bar having a submenu; a plain action there would give a
            // null menu().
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

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // The key goes to the native window, not to a widget. windowHandle() is null until that
        // window has been created, which showing the launcher has done.
        QTest::keyClick(controller().window().windowHandle(), key, modifiers);
    }

    // Declaration order matters: members go in reverse, so the delegate goes before the services
    // and preferences it was built on, and the folder goes last.
    TempDir home;
    std::unique_ptr<JsonPreferencesStore> preferences;
    std::unique_ptr<ShellServices> services;
    std::unique_ptr<AppDelegate> delegate;

private:
    std::vector<std::pair<std::string, std::string>> m_saved;
};

TEST_F(AppDelegateTest, LaunchingShowsTheLauncherOverTheScannedApplications)
{
    EXPECT_TRUE(controller().isShown());
    EXPECT_TRUE(controller().window().isVisible());
    EXPECT_EQ(delegate->model().apps().size(), 2u);
    EXPECT_EQ(delegate->model().controller(), &controller());
}

TEST_F(AppDelegateTest, TheMainMenuFollowsTheLanguage)
{
    EXPECT_EQ(menus(), "Tilewarden[About Tilewarden|-|Hide Tilewarden|Quit Tilewarden] "
                       "Edit[Undo|-|Cut|Copy|Paste|Select All|-|Close]");
    delegate->model().setLanguage(AppLanguage::de);
    EXPECT_EQ(menus(), "Tilewarden[Über Tilewarden|-|Tilewarden ausblenden|Tilewarden beenden] "
                       "Bearbeiten[Widerrufen|-|Ausschneiden|Kopieren|Einsetzen|Alles auswählen|-|Schließen]");
    // Children still waiting for deleteLater would be counted too, as no event loop runs in
    // between.
    EXPECT_EQ(controller().window().findChildren<QMenuBar*>().size(), 1) << "the old menu bar is gone";
}

TEST_F(AppDelegateTest, ControlShortcutsReachTheMenusFromTheLauncher)
{
    ASSERT_TRUE(controller().isShown());
    press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(controller().isShown()) << "Control+W closes the launcher";
    // Shown again first, or the check after Control+H would pass merely because Control+W had
    // already hidden the launcher.
    controller().show();
    press(Qt::Key_H, Qt::ControlModifier);
    EXPECT_FALSE(controller().isShown()) << "Control+H hides it";
}

TEST_F(AppDelegateTest, RequestsFromOtherStartsReachTheLauncher)
{
    using instance_protocol::Request;
    EXPECT_EQ(delegate->handleRequest({"hide", {}}).status, 0);
    EXPECT_FALSE(controller().isShown());
    EXPECT_EQ(delegate->handleRequest({"reopen", {}}).status, 0);
    EXPECT_TRUE(controller().isShown());
    // The launcher is already on screen here: a second showing must succeed and leave it there,
    // not toggle it.
    EXPECT_EQ(delegate->handleRequest({"show", {}}).status, 0);
    EXPECT_TRUE(controller().isShown());
    const auto exported = delegate->handleRequest({"export", {}});
    EXPECT_EQ(exported.status, 0);
    EXPECT_NE(exported.data.find("Alpha.desktop"), std::string::npos);
    // An unknown command is answered with a non-zero status.
    EXPECT_EQ(delegate->handleRequest({"launch-missiles", {}}).status, 1);
}

TEST_F(AppDelegateTest, QuittingSavesTheLayout)
{
    const auto layout = home / "data" / "Tilewarden" / "layout.json";
    ASSERT_TRUE(std::filesystem::exists(layout));
    // Launching has already written a layout, so it is removed to prove that terminating writes it
    // anew. If it did not, value_or("") gives a text in which Beta.desktop is not found.
    std::filesystem::remove(layout);
    delegate->applicationWillTerminate();
    EXPECT_NE(atomic_file::read(layout.string()).value_or("").find("Beta.desktop"), std::string::npos);
}

} // namespace
