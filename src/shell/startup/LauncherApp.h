#pragma once

#include "base/Subscription.h"
#include "model/LauncherModelObserver.h"
#include "shell/window/LauncherKeys.h"
#include "shell/instance/InstanceProtocol.h"
#include "shell/startup/QtTranslation.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <string>
#include <thread>

class FrameTrace;
class IconPictureStore;
class QAction;
class GlobalToggle;
class LauncherModel;
class LauncherWindowController;
class QMenuBar;
class ShellMenus;
class ShellServices;

// The program's answers to the application's events, and the owner of the launcher's
// long-lived parts: the model, the window controller and the hot key, all kept until
// the process ends. Main thread only.
class LauncherApp final : public QObject, private LauncherModelObserver {
public:
    struct Options {
        // Save a picture of the launcher window here once it is drawn, then quit.
        std::string screenshot;
        // Where the icons of the first frames are kept for the next start; written once
        // the launcher has faded in. Not owned; outlives this.
        IconPictureStore* iconPictures = nullptr;
        // Start resident and hidden (a start at login): shown first by the hot key, the
        // tray or another start.
        bool background = false;
    };

    // Creates the model, which loads the layout and scans the installed applications.
    LauncherApp(ShellServices& services, Options options);
    ~LauncherApp() override;
    LauncherApp(const LauncherApp&) = delete;
    LauncherApp& operator=(const LauncherApp&) = delete;

    LauncherModel& model() { return *m_model; }
    LauncherWindowController* controller() { return m_controller.get(); }
    ShellMenus* menus() { return m_menus.get(); }

    // The start-up wiring, once the event loop runs: the launcher is shown first, the
    // taskbar and tray presence, settings menu, update checks and hot key follow once its
    // first frame is drawn (menus() is null until then).
    void start();
    // The program became the active application (Qt::ApplicationActive): shows the
    // launcher unless it or another window is up.
    void programActivated();
    // Started again while running (a second start, a taskbar entry): shows the launcher.
    void reopen();
    // QCoreApplication::aboutToQuit: the layout is saved once more.
    void aboutToQuit();

    // A command from another start of the program, over the instance socket.
    instance_protocol::Reply handleRequest(const instance_protocol::Request& request);

    // The hot key's toggle: hides the launcher when it is shown and has the focus,
    // shows it otherwise.
    void toggleLauncher();

private:
    void closeLauncher();
    // Taskbar and tray presence, the settings menu, the update checker and the hot key.
    void startDesktopServices();
    // Writes the icons drawn so far for the next start, away from the main thread, and
    // keeps no more.
    void keepIconPictures();
    // A new menu bar with the application and Edit menus in the current language; it
    // belongs to nothing until installMainMenu().
    QMenuBar* makeMainMenu();
    // Replaces the menu bar: exported where the desktop shows global menus, hidden
    // otherwise, its shortcuts live in the launcher window either way.
    void installMainMenu(QMenuBar* menuBar);
    // The Edit menu's Undo and Redo: what Control+Z and Control+Shift+Z do in the launcher.
    void stepHistory(LauncherKeys::History step);
    // Enabled while there is something to undo or redo.
    void updateHistoryItems();
    void modelDidChange(const ModelUpdate& update) override;
    void showAboutDialog();
    void applicationStateChanged(Qt::ApplicationState state);
    void saveScreenshot();

    ShellServices& m_services;
    Options m_options;
    std::unique_ptr<LauncherModel> m_model;
    std::unique_ptr<LauncherWindowController> m_controller;
    std::unique_ptr<GlobalToggle> m_globalToggle;
    // Taskbar and tray presence, the settings menu and update checks; uses the controller.
    std::unique_ptr<ShellMenus> m_menus;
    QPointer<QMenuBar> m_mainMenu;
    QPointer<QAction> m_undoItem;
    QPointer<QAction> m_redoItem;
    QtTranslation m_qtTranslation;
    std::unique_ptr<FrameTrace> m_frameTrace;
    std::thread m_iconPictureWriter;
    Qt::ApplicationState m_applicationState = Qt::ApplicationInactive;
    // Last, so that it ends first: the menus follow the language while the rest is alive.
    Subscription m_languageSwitch;
};
