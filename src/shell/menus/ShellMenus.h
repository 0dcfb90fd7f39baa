#pragma once

#include "shell/menus/QtDialogPresenter.h"
#include "shell/menus/ToggleShortcut.h"
#include "shell/updates/UpdateChecker.h"

#include <QMetaObject>

#include <functional>
#include <memory>

class LauncherModel;
class LauncherWindowController;
class MainQueue;
class PreferencesStore;
class SettingsMenu;
class TaskbarPresence;
class VisibilityController;

// The program's presence and menus, wired to the launcher: the taskbar entry and the
// tray item, the launcher's own settings menu behind the settings button, its dialogs,
// and the update checker. Created once launching has finished, after the window
// controller, and kept for the whole run. A build without an update feed offers no update
// check in any menu and writes no update settings. Main thread only.
class ShellMenus final {
public:
    ShellMenus(LauncherModel& model, LauncherWindowController& controller, PreferencesStore& preferences,
               MainQueue& mainQueue, std::function<void()> toggleLauncher,
               UpdateChecker::Options updates = UpdateChecker::buildOptions());
    ~ShellMenus();
    ShellMenus(const ShellMenus&) = delete;
    ShellMenus& operator=(const ShellMenus&) = delete;

    // Shows the tray item when it is switched on and starts the update checker.
    void start();

    VisibilityController& visibility() { return *m_visibility; }

    // Where the menus learn which key shows the launcher, and how the command that adds
    // one to the desktop's settings runs with the menus' dialogs. Until then they show none.
    void setToggleShortcut(std::function<ToggleShortcut()> current,
                           std::function<void(DialogPresenter&)> addToDesktop);

private:
    QtDialogPresenter m_dialogs;
    TaskbarPresence* m_taskbar; // owned by the launcher window
    std::unique_ptr<VisibilityController> m_visibility;
    std::unique_ptr<SettingsMenu> m_settingsMenu;
    std::unique_ptr<UpdateChecker> m_updateChecker;
    // The settings button's connection, which lives with the window, not with this.
    QMetaObject::Connection m_menuRequested;
};
