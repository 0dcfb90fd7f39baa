#include "shell/menus/VisibilityController.h"

#include "localization/L.h"
#include "platform/MainQueue.h"
#include "platform/PreferencesStore.h"
#include "shell/menus/AboutBox.h"
#include "shell/menus/ClosureMenuItem.h"
#include "shell/menus/ToggleShortcutItems.h"
#include "shell/menus/TraySymbol.h"
#include "shell/window/AuxiliaryWindow.h"
#include "shell/window/LauncherWindowController.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QMenu>
#include <QSystemTrayIcon>

#include <string_view>

namespace {

// The stored names of the two switches, from before they were called after the taskbar
// and the tray: renaming one would lose every user's choice.
constexpr std::string_view taskbarSwitchKey = "showInDock";
constexpr std::string_view traySwitchKey = "showInMenuBar";

QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

constexpr const char* aboutFlow = "about";

// The standard about window.
QWidget* standardAboutDialog()
{
    QDialog* about = about_box::make();
    // The launcher hides as it opens: the box must not go with it.
    auxiliary_window::standAlone(*about);
    about->show();
    about->raise();
    about->activateWindow();
    return about;
}

} // namespace

VisibilityController::VisibilityController(PreferencesStore& preferences, MainQueue& mainQueue)
    : openAboutDialog(standardAboutDialog)
    , m_preferences(preferences)
    , m_mainQueue(mainQueue)
{
    // A new palette usually comes with a new desktop theme, and with it new panels.
    qApp->installEventFilter(this);
}

VisibilityController::~VisibilityController()
{
    qApp->removeEventFilter(this);
}

bool VisibilityController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        m_panelColour.reset();
        recolourTrayIcon();
    }
    return false;
}

bool VisibilityController::taskbarSwitchOn() const
{
    return m_preferences.boolean(taskbarSwitchKey).value_or(true);
}

bool VisibilityController::traySwitchOn() const
{
    return m_preferences.boolean(traySwitchKey).value_or(false);
}

bool VisibilityController::defaultTrayAvailability()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool VisibilityController::trayAvailable()
{
    if (!m_trayAvailable)
        m_trayAvailable = isTrayAvailable();
    return *m_trayAvailable;
}

bool VisibilityController::showsInTaskbar()
{
    return taskbarSwitchOn() || !(traySwitchOn() && trayAvailable());
}

void VisibilityController::applyPresence()
{
    setTaskbarEntry(showsInTaskbar() ? TaskbarEntry::shown : TaskbarEntry::skipped);
}

void VisibilityController::startFollowingTray()
{
    m_followsTray = true;
    m_trayAvailable = isTrayAvailable();
    updateTrayIcon();
    applyPresence();
    scheduleTrayCheck();
}

void VisibilityController::scheduleTrayCheck()
{
    // Only the switched-on tray item needs a tray; while it is off, the tray is looked at
    // when its switch is shown, and the program wakes for nothing.
    if (!m_followsTray || m_trayCheck || !traySwitchOn())
        return;
    m_trayCheck = m_mainQueue.submit(
        [this, alive = std::weak_ptr<int>(m_lifetime)] {
            if (!alive.lock())
                return;
            m_trayCheck.reset();
            trayAvailabilityIs(isTrayAvailable());
            recolourTrayIcon();
            scheduleTrayCheck();
        },
        trayCheckInterval);
}

void VisibilityController::trayAvailabilityIs(bool available)
{
    // Not looked at before: nothing was made on an older belief.
    if (!m_trayAvailable || available == *m_trayAvailable) {
        m_trayAvailable = available;
        return;
    }
    m_trayAvailable = available;
    // Qt's tray icon made while no tray ran never docks later: a fresh one does.
    m_trayIcon.reset();
    updateTrayIcon();
    applyPresence();
}

void VisibilityController::setTaskbarSwitch(bool show)
{
    // Without a tray item that shows somewhere the taskbar entry is all there is.
    if (!show && !(traySwitchOn() && trayAvailable()))
        return;
    const bool wasShown = isLauncherShown();
    m_preferences.setBoolean(taskbarSwitchKey, show);
    applyPresence();
    if (!wasShown)
        return;
    m_mainQueue.submit(
        [this, alive = std::weak_ptr<int>(m_lifetime)] {
            if (alive.lock())
                showLauncher();
        },
        0.2);
}

void VisibilityController::toggleTraySwitch()
{
    if (!trayAvailable())
        return;
    if (!traySwitchOn()) {
        m_preferences.setBoolean(traySwitchKey, true);
        updateTrayIcon();
    } else if (taskbarSwitchOn()) {
        m_preferences.setBoolean(traySwitchKey, false);
        updateTrayIcon();
    }
    scheduleTrayCheck();
}

void VisibilityController::updateTrayIcon()
{
    if (!traySwitchOn() || !trayAvailable()) {
        m_trayIcon.reset();
        return;
    }
    if (m_trayIcon)
        return;
    m_trayIcon = std::make_unique<QSystemTrayIcon>();
    m_symbolKey.clear();
    recolourTrayIcon();
    m_trayIcon->setToolTip(QStringLiteral("Tilewarden"));
    // A context menu of the tray item's own reaches the desktop's tray on every protocol;
    // its content is built afresh each time it is about to show.
    if (!m_trayMenu) {
        m_trayMenu = std::make_unique<QMenu>();
        connect(m_trayMenu.get(), &QMenu::aboutToShow, this, [this] {
            m_trayMenu->clear();
            qDeleteAll(m_trayMenu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
            buildTrayMenu(m_trayMenu.get());
        });
    }
    m_trayIcon->setContextMenu(m_trayMenu.get());
    connect(m_trayIcon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { trayIconActivated(reason); });
    m_trayIcon->show();
}

std::optional<QColor> VisibilityController::panelColourAroundTrayIcon() const
{
    // Only an XEmbed tray icon has a place on screen; a StatusNotifierItem host draws it.
    if (!m_trayIcon)
        return std::nullopt;
    return tray_panel::colourAround(m_trayIcon->geometry());
}

QIcon VisibilityController::traySymbol()
{
    if (const auto foreground = trayForeground())
        return TraySymbol::icon(*foreground);
    // While the launcher is shown it covers the panel.
    if (!isLauncherShown()) {
        if (const auto panel = panelColour())
            m_panelColour = panel;
    }
    if (m_panelColour)
        return TraySymbol::icon(TraySymbol::colourOn(*m_panelColour));
    const QIcon symbolic = QIcon::fromTheme(QStringLiteral("view-app-grid-symbolic"));
    if (!symbolic.isNull())
        return symbolic;
    return TraySymbol::icon(TraySymbol::colourForPalette());
}

void VisibilityController::recolourTrayIcon()
{
    if (!m_trayIcon)
        return;
    const QIcon symbol = traySymbol();
    const QString key = symbol.name().isEmpty() ? symbol.pixmap(16).toImage().pixelColor(8, 8).name() : symbol.name();
    if (key == m_symbolKey)
        return;
    m_symbolKey = key;
    m_trayIcon->setIcon(symbol);
}

void VisibilityController::trayIconActivated(int reason)
{
    // The right click's menu is the tray item's context menu.
    if (reason == QSystemTrayIcon::Trigger)
        toggleLauncher();
}

void VisibilityController::addItems(QMenu* to, Header header)
{
    if (header == Header::with)
        to->addSection(text(L::visibility()));
    // The tray as it is now: a tray may have come or gone while nothing looked.
    trayAvailabilityIs(isTrayAvailable());
    const bool taskbarOn = taskbarSwitchOn();
    const bool trayOn = traySwitchOn();
    const bool trayRuns = trayAvailable();

    auto* taskbarItem = new ClosureMenuItem(text(L::showInTaskbar()), [this, alive = std::weak_ptr<int>(m_lifetime)] {
        if (alive.lock())
            setTaskbarSwitch(!taskbarSwitchOn());
    }, to);
    taskbarItem->setCheckable(true);
    taskbarItem->setChecked(taskbarOn);
    taskbarItem->setEnabled((trayOn && trayRuns) || !taskbarOn);

    auto* trayItem = new ClosureMenuItem(text(L::showInTray()), [this, alive = std::weak_ptr<int>(m_lifetime)] {
        if (alive.lock())
            toggleTraySwitch();
    }, to);
    trayItem->setCheckable(true);
    trayItem->setChecked(trayOn);
    trayItem->setEnabled(trayRuns && (taskbarOn || !trayOn));

    if (!taskbarItem->isEnabled())
        taskbarItem->setToolTip(text(L::visibilityHint()));
    if (!trayItem->isEnabled())
        trayItem->setToolTip(text(trayRuns ? L::visibilityHint() : L::noSystemTray()));
    to->addAction(taskbarItem);
    to->addAction(trayItem);
    // A menu shows the tooltips of its items only when asked to.
    to->setToolTipsVisible(true);
}

void VisibilityController::buildTrayMenu(QMenu* menu)
{
    const auto alive = std::weak_ptr<int>(m_lifetime);
    const auto guarded = [this, alive](void (VisibilityController::*method)()) {
        return [this, alive, method] {
            if (alive.lock())
                (this->*method)();
        };
    };
    const auto call = [alive](const std::function<void()>& action) {
        return [alive, &action] {
            if (alive.lock())
                action();
        };
    };

    const ToggleShortcut shortcut = toggleShortcut();
    toggle_shortcut_items::append(menu, shortcut, call(toggleLauncher),
                                  shortcut.canAddToDesktop ? call(addDesktopShortcut) : std::function<void()> {});
    menu->addSeparator();
    addItems(menu, Header::without);
    QMenu* settings = menu->addMenu(text(L::settings()));
    addSettingsItems(settings);
    menu->addSeparator();
    menu->addAction(new ClosureMenuItem(text(L::about()), guarded(&VisibilityController::showAbout), menu));
    if (checkForUpdates)
        menu->addAction(new ClosureMenuItem(text(L::checkForUpdates()), call(checkForUpdates), menu));
    menu->addSeparator();
    menu->addAction(new ClosureMenuItem(text(L::quit()), call(quit), menu));
}

void VisibilityController::showAbout()
{
    auto& flows = LauncherWindowController::auxiliaryFlows;
    flows.insert(aboutFlow);
    hideLauncher();
    QWidget* dialog = openAboutDialog();
    if (!dialog) {
        flows.erase(aboutFlow);
        return;
    }
    // Closing deletes the dialog; the launcher may come back from then on.
    connect(dialog, &QObject::destroyed, this, [] { LauncherWindowController::auxiliaryFlows.erase(aboutFlow); });
}
