/*
 * Connects the launcher window, the settings menu, the tray and taskbar visibility and the update
 * checker, which reach one another only through closures set here. The constructor creates the
 * parts and then fills in their closures; setToggleShortcut() adds those for the hot key, and
 * start() sets the tray following and the update checks going. All dialogs share one presenter,
 * whose parent is the launcher window. The closures capture the controller by reference and `this`
 * as a pointer, so the controller must outlive the parts that call them.
 */
#include "shell/menus/ShellMenus.h"

#include "platform/linux/TaskbarPresence.h"
#include "shell/menus/SettingsMenu.h"
#include "shell/menus/VisibilityController.h"
#include "shell/startup/ProgramQuit.h"
#include "shell/updates/UpdateChecker.h"
#include "shell/window/LauncherWindow.h"
#include "shell/window/LauncherWindowController.h"
#include "views/LauncherRootView.h"

#include <QMenu>

ShellMenus::ShellMenus(LauncherModel& model, LauncherWindowController& controller, PreferencesStore& preferences,
                       MainQueue& mainQueue, std::function<void()> toggleLauncher,
                       UpdateChecker::Options updates)
    : m_taskbar(new TaskbarPresence(&controller.window()))
    , m_visibility(std::make_unique<VisibilityController>(preferences, mainQueue))
    , m_settingsMenu(std::make_unique<SettingsMenu>(model, m_dialogs))
    , m_updateChecker(std::make_unique<UpdateChecker>(preferences, mainQueue, m_dialogs,
                                                      LauncherWindowController::auxiliaryFlows,
                                                      std::move(updates)))
{
    // The presenter asks this at every dialog: once the controller no longer counts the launcher
    // as shown, dialogs stand alone even if the window is still visible.
    m_dialogs.setParentWindow(&controller.window(), [&controller] { return controller.isShown(); });
    const auto hideLauncher = [&controller] { controller.hide(std::nullopt); };
    const auto quit = [] { quitProgram(); };
    // Empty without a feed: the menus then leave the item out.
    std::function<void()> checkForUpdates;
    // Stays an empty function when there is no feed. A closure that did nothing would not do,
    // since the menus test for emptiness to decide about the item.
    if (m_updateChecker->hasFeed())
        checkForUpdates = [this] { m_updateChecker->checkNow(); };

    using Entry = VisibilityController::TaskbarEntry;

    VisibilityController& visibility = *m_visibility;
    visibility.toggleLauncher = std::move(toggleLauncher);
    visibility.showLauncher = [&controller] { controller.show(); };
    visibility.isLauncherShown = [&controller] { return controller.isShown(); };
    visibility.hideLauncher = hideLauncher;
    visibility.addSettingsItems = [this](QMenu* menu) { m_settingsMenu->addSettingsItems(menu); };
    visibility.checkForUpdates = checkForUpdates;
    // Both sides are told the same state: one changes the taskbar entry, the other lets the
    // controller know whether to keep it. Updating just one would leave them disagreeing.
    visibility.setTaskbarEntry = [this, &controller](Entry entry) {
        m_taskbar->setShowsInTaskbar(entry == Entry::shown);
        controller.setKeepsTaskbarEntry(entry == Entry::shown);
    };
    visibility.quit = quit;

    SettingsMenu& settings = *m_settingsMenu;
    settings.checkForUpdates = checkForUpdates;
    // About and the visibility switches belong to the visibility controller, so the launcher's
    // menu borrows them from there, while the tray's menu borrows the settings items in return.
    settings.showAbout = [this] { m_visibility->showAbout(); };
    settings.addVisibilityItems = [this](QMenu* menu) {
        m_visibility->addItems(menu, VisibilityController::Header::with);
    };
    settings.hideLauncher = hideLauncher;
    settings.quit = quit;

    m_updateChecker->hideLauncher = hideLauncher;

    // The settings button of the launcher's root view opens the launcher's own menu.
    m_menuRequested = QObject::connect(&controller.rootView(), &LauncherRootView::menuRequested, &controller.window(),
                     [this, &controller](const QPoint& anchor) {
                         // Does not return until the menu closes, so the signal's sender waits in
                         // a nested event loop.
                         m_settingsMenu->showMenu(&controller.window(), anchor);
                     });
}

ShellMenus::~ShellMenus()
{
    // The connection's context is the launcher window, which can outlive this object; without the
    // disconnect a later click would run the closure on a destroyed `this`.
    QObject::disconnect(m_menuRequested);
}

void ShellMenus::setToggleShortcut(std::function<ToggleShortcut()> current,
                                   std::function<void(DialogPresenter&)> addToDesktop)
{
    // Supplies the presenter, which the menus' parameterless closure cannot pass on. It is always
    // set, even when `addToDesktop` is empty, and then does nothing.
    const auto add = [this, addToDesktop = std::move(addToDesktop)] {
        if (addToDesktop)
            addToDesktop(m_dialogs);
    };
    // Copied here and moved below; the order matters, as `current` is spent after the move.
    m_visibility->toggleShortcut = current;
    m_visibility->addDesktopShortcut = add;
    m_settingsMenu->toggleShortcut = std::move(current);
    m_settingsMenu->addDesktopShortcut = add;
}

void ShellMenus::start()
{
    // The tray item where a tray runs, and the taskbar entry as that leaves it.
    m_visibility->startFollowingTray();
    // Has its `hideLauncher` closure from the constructor by now, so it can clear the launcher
    // away from the start.
    m_updateChecker->start();
}
