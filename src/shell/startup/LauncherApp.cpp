#include "shell/startup/LauncherApp.h"

#include "catalog/IconPictureStore.h"
#include "localization/L.h"
#include "model/LauncherModel.h"
#include "platform/linux/LoginItem.h"
#include "platform/linux/DesktopEntryLauncher.h"
#include "platform/linux/FreeMemory.h"
#include "platform/linux/X11UserTime.h"
#include "shell/instance/ModelCommands.h"
#include "shell/menus/AboutBox.h"
#include "shell/menus/ShellMenus.h"
#include "shell/menus/VisibilityController.h"
#include "shell/startup/AfterFirstFrame.h"
#include "shell/startup/FrameTrace.h"
#include "shell/startup/ProgramQuit.h"
#include "shell/startup/ProgramVersion.h"
#include "shell/startup/ShellServices.h"
#include "shell/window/GlobalToggle.h"
#include "shell/window/LauncherWindow.h"
#include "shell/window/LauncherWindowController.h"
#include "views/KeptIconPictures.h"
#include "views/LauncherRootView.h"

#include <QApplication>
#include <QAction>
#include <QMenu>
#include <QDialog>
#include <QMenuBar>
#include <QTimer>

#include <iostream>
#include <syslog.h>

namespace {

// What a start leaves free is worth giving back from a megabyte on: the next showing
// faults in only what it uses of it.
constexpr std::size_t freedAtStartWorthReturning = std::size_t {1} << 20;

// One line for the system log and standard error, as the layout store writes its own.
void systemLog(const std::string& line)
{
    syslog(LOG_USER | LOG_WARNING, "%s", line.c_str());
    std::cerr << line << '\n';
}

QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// The Edit menu's commands go to whatever text field has the keyboard focus.
void sendToFocus(const char* slot)
{
    if (QWidget* focus = QApplication::focusWidget())
        QMetaObject::invokeMethod(focus, slot);
}

} // namespace

LauncherApp::LauncherApp(ShellServices& services, Options options)
    : m_services(services)
    , m_options(std::move(options))
    , m_model(std::make_unique<LauncherModel>(services.environment()))
    , m_frameTrace(FrameTrace::fromEnvironment())
{
    m_qtTranslation.apply(services.preferences);
    QApplication::setQuitOnLastWindowClosed(false);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &LauncherApp::aboutToQuit);
}

LauncherApp::~LauncherApp()
{
    m_model->removeObserver(this);
    if (m_iconPictureWriter.joinable())
        m_iconPictureWriter.join();
}

void LauncherApp::start()
{
    // 1. The main menu. It is attached to the launcher window as soon as that exists:
    //    in Qt a menu bar and its shortcuts belong to a window.
    QMenuBar* menuBar = makeMainMenu();

    // 2. Nothing to auto-hide: the launcher window is full screen and stays on top.

    // 3. The window controller, which carries out what the model asks of the window.
    m_controller = std::make_unique<LauncherWindowController>(*m_model, m_services.preferences,
                                                              m_services.mainQueue, desktop_entry_launcher::prepare);
    installMainMenu(menuBar);
    // Undo and Redo follow every change: a desktop's global menu may show them without
    // asking first.
    m_model->addObserver(this);
    updateHistoryItems();
    if (m_frameTrace)
        m_frameTrace->watch(&m_controller->window());

    // 9. The menus speak the new language at once.
    m_languageSwitch = L::observeLanguageSwitch([this](AppLanguage) {
        m_qtTranslation.apply(m_services.preferences);
        installMainMenu(makeMainMenu());
    });

    // 10. Another program taking the focus fades the launcher out.
    m_applicationState = QGuiApplication::applicationState();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &LauncherApp::applicationStateChanged);

    // 11. The launcher is shown as soon as the program has started, unless it was started
    //     at login to stay out of sight until the hot key, the tray or a second start.
    if (m_options.background) {
        QTimer::singleShot(0, this, [this] { startDesktopServices(); });
        return;
    }
    m_controller->show();

    // The rest is not drawn in the first frame and not needed before it: it comes during
    // the fade-in, which starts that much sooner.
    afterFirstFrame(m_controller->window(), [this] { startDesktopServices(); });

    if (!m_options.screenshot.empty()) {
        const int settled = static_cast<int>(LauncherWindowController::fadeDuration * 1000) + 200;
        QTimer::singleShot(settled, this, &LauncherApp::saveScreenshot);
    }
}

void LauncherApp::startDesktopServices()
{
    // The first frame may have drawn icons from the last start's pictures before looking
    // them up; those the theme now draws from another file are made again, and kept so.
    m_controller->rootView().checkIconsFoundBeforeLookUp();
    // The icons of the first frame are what the next start's first frame needs: those
    // made ahead from here on would only make its reading longer.
    keepIconPictures();
    // Start-up frees more than it keeps (the screen read for the backdrop, the scan, the
    // icon files drawn for the first pages, on this thread and on Qt's); a launcher that
    // stays resident gives that back once the pictures made after the fade-in are made.
    connect(
        &m_controller->rootView(), &LauncherRootView::picturesMadeAhead, this,
        [] { returnFreedMemory(freedAtStartWorthReturning); }, Qt::SingleShotConnection);

    // 4. to 7.: taskbar and tray presence with their closures, the settings menu behind
    //    the settings button, and the update checker.
    m_menus = std::make_unique<ShellMenus>(*m_model, *m_controller, m_services.preferences, m_services.mainQueue,
                                           [this] { toggleLauncher(); });
    m_menus->start();

    // 8. The hot key: grabbed on X11, through the desktop portal on Wayland, or a custom
    //    shortcut in GNOME's settings. Where none can be had the menus say how to bind
    //    `tilewarden --toggle`, and the launcher still shows through a second start,
    //    `--toggle` and the taskbar.
    m_globalToggle = std::make_unique<GlobalToggle>(
        GlobalToggle::Options {.program = QCoreApplication::applicationFilePath().toStdString()});
    connect(m_globalToggle.get(), &GlobalToggle::activated, this, [this] {
        if (m_frameTrace)
            m_frameTrace->mark("hotkey");
        toggleLauncher();
    });
    m_menus->setToggleShortcut([toggle = m_globalToggle.get()] { return toggle->shortcut(); },
                               [toggle = m_globalToggle.get()](DialogPresenter& dialogs) {
                                   toggle->addToDesktop(dialogs);
                               });
    m_globalToggle->start();

    // An autostart entry written by an earlier version starts the launcher the way a plain
    // start does, covering the desktop at every login: it is brought up to date.
    if (const auto renewed = login_item::renewOlderEntry(QCoreApplication::applicationFilePath().toStdString());
        !renewed)
        systemLog("Tilewarden: the login entry could not be updated: " + renewed.error().description);
}

void LauncherApp::keepIconPictures()
{
    KeptIconPictures::shared().stopKeeping();
    IconPictureStore* store = std::exchange(m_options.iconPictures, nullptr);
    if (store == nullptr)
        return;
    // An atomic write waits for the disk: never in a frame's way.
    m_iconPictureWriter = std::thread([store] {
        store->saveIfChanged();
        // Not needed again this run: its pictures are the views' now.
        *store = IconPictureStore(store->path());
    });
}

void LauncherApp::applicationStateChanged(Qt::ApplicationState state)
{
    const bool wasActive = m_applicationState == Qt::ApplicationActive;
    m_applicationState = state;
    if (state == Qt::ApplicationActive && !wasActive)
        programActivated();
    else if (state != Qt::ApplicationActive && wasActive && m_controller)
        m_controller->hide(std::nullopt);
}

void LauncherApp::programActivated()
{
    if (!m_controller || m_controller->isShown() || m_controller->hasOtherWindow())
        return;
    // On X11 a menu of ours taking the keyboard (the tray item's menu) activates the
    // program; that asks for the menu, not for the launcher.
    if (QApplication::activePopupWidget() != nullptr)
        return;
    m_controller->show();
}

void LauncherApp::reopen()
{
    if (m_controller)
        m_controller->show();
}

void LauncherApp::aboutToQuit()
{
    // Also the last chance for a save that failed earlier (the preferences' too). A disk
    // that takes longer than this must not keep the session from ending.
    m_model->save();
    for (const auto& unwritten : m_model->waitForSaves(std::chrono::seconds(5)))
        systemLog("Tilewarden: not saved at quit: " + unwritten.path + ": " + unwritten.reason);
}

void LauncherApp::toggleLauncher()
{
    if (!m_controller)
        return;
    if (m_controller->isShown() && QGuiApplication::applicationState() == Qt::ApplicationActive)
        m_controller->hide(std::nullopt);
    else
        m_controller->show();
}

void LauncherApp::closeLauncher()
{
    if (m_controller)
        m_controller->hide(std::nullopt);
}

instance_protocol::Reply LauncherApp::handleRequest(const instance_protocol::Request& request)
{
    if (auto reply = model_commands::run(*m_model, request))
        return *reply;
    // A login start that found this launcher running: it is resident already, and
    // showing it now would cover the desktop the user just logged in to.
    if (request.command == "background")
        return {};
    // Asked for by the user just now, through another process: the launcher's own last
    // input is older than what the user did since in other programs.
    if (request.command == "reopen" || request.command == "show" || request.command == "toggle")
        x11::takeServerTimeAsUserTime();
    // Before launching has finished the launcher is about to be shown anyway.
    if (request.command == "reopen")
        reopen();
    else if (request.command == "show" && m_controller)
        m_controller->show();
    else if (request.command == "hide")
        closeLauncher();
    else if (request.command == "toggle")
        toggleLauncher();
    else if (request.command != "show")
        return {1, "unknown command " + request.command, {}};
    if (!request.activationToken.empty() && m_controller)
        m_controller->window().activateWithToken(request.activationToken);
    return {};
}

// --- main menu ----------------------------------------------------------------------------------

QMenuBar* LauncherApp::makeMainMenu()
{
    auto* menuBar = new QMenuBar;

    QMenu* application = menuBar->addMenu(QStringLiteral("Tilewarden"));
    application->addAction(text(L::about()), this, &LauncherApp::showAboutDialog);
    application->addSeparator();
    application->addAction(text(L::hide()), QKeySequence(Qt::CTRL | Qt::Key_H), this, &LauncherApp::closeLauncher);
    application->addAction(text(L::quit()), QKeySequence(Qt::CTRL | Qt::Key_Q), [] { quitProgram(); });

    QMenu* edit = menuBar->addMenu(text(L::edit()));
    m_undoItem = edit->addAction(text(L::undo()), QKeySequence(Qt::CTRL | Qt::Key_Z),
                                 [this] { stepHistory(LauncherKeys::History::undo); });
    m_redoItem = edit->addAction(text(L::redo()), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                 [this] { stepHistory(LauncherKeys::History::redo); });
    // The launcher's keys give Control+Z and Control+Shift+Z their meaning whether or not
    // the bar is shown; here the shortcuts are only shown (a widget shortcut of a menu
    // fires only while that menu is open).
    for (QAction* item : {m_undoItem.data(), m_redoItem.data()})
        item->setShortcutContext(Qt::WidgetShortcut);
    connect(edit, &QMenu::aboutToShow, this, &LauncherApp::updateHistoryItems);
    updateHistoryItems();
    edit->addSeparator();
    edit->addAction(text(L::cut()), QKeySequence(Qt::CTRL | Qt::Key_X), [] { sendToFocus("cut"); });
    edit->addAction(text(L::copy()), QKeySequence(Qt::CTRL | Qt::Key_C), [] { sendToFocus("copy"); });
    edit->addAction(text(L::paste()), QKeySequence(Qt::CTRL | Qt::Key_V), [] { sendToFocus("paste"); });
    edit->addAction(text(L::selectAll()), QKeySequence(Qt::CTRL | Qt::Key_A), [] { sendToFocus("selectAll"); });
    edit->addSeparator();
    edit->addAction(text(L::close()), QKeySequence(Qt::CTRL | Qt::Key_W), this, &LauncherApp::closeLauncher);
    return menuBar;
}

void LauncherApp::installMainMenu(QMenuBar* menuBar)
{
    if (!m_controller) {
        delete menuBar;
        return;
    }
    // The old bar goes with its menus and actions, and so do their shortcuts.
    delete m_mainMenu;
    LauncherWindow& window = m_controller->window();
    menuBar->setParent(&window);
    menuBar->setNativeMenuBar(true);
    if (!menuBar->isNativeMenuBar())
        menuBar->hide();
    for (QAction* menu : menuBar->actions()) {
        for (QAction* action : menu->menu()->actions()) {
            if (!action->shortcut().isEmpty() && action->shortcutContext() != Qt::WidgetShortcut)
                window.addAction(action);
        }
    }
    m_mainMenu = menuBar;
}

void LauncherApp::stepHistory(LauncherKeys::History step)
{
    if (m_controller)
        m_controller->keys().step(step);
    updateHistoryItems();
}

void LauncherApp::updateHistoryItems()
{
    const bool hasKeys = m_controller != nullptr;
    if (m_undoItem)
        m_undoItem->setEnabled(hasKeys && m_controller->keys().canStep(LauncherKeys::History::undo));
    if (m_redoItem)
        m_redoItem->setEnabled(hasKeys && m_controller->keys().canStep(LauncherKeys::History::redo));
}

void LauncherApp::modelDidChange(const ModelUpdate& update)
{
    // What the user edits: the layout, the grid, and the search field's text.
    for (const ModelProperty edited : {ModelProperty::items, ModelProperty::columns, ModelProperty::rows,
                                       ModelProperty::searchText}) {
        if (update.changes.has(edited)) {
            updateHistoryItems();
            return;
        }
    }
}

void LauncherApp::showAboutDialog()
{
    // Through the visibility controller, so the "about" flow keeps the launcher away
    // while the panel is open, as it does from the tray menu.
    if (m_menus) {
        m_menus->visibility().showAbout();
        return;
    }
    QWidget* parent = m_controller ? &m_controller->window() : nullptr;
    about_box::make(parent)->show();
}

void LauncherApp::saveScreenshot()
{
    const bool saved = m_controller->window().grab().save(QString::fromStdString(m_options.screenshot), "PNG");
    if (!saved)
        std::cerr << "tilewarden: could not save the picture to " << m_options.screenshot << '\n';
    QCoreApplication::exit(saved ? 0 : 1);
}
