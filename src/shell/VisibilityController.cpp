#include "shell/VisibilityController.h"

#include "localization/L.h"
#include "platform/MainQueue.h"
#include "platform/PreferencesStore.h"
#include "shell/ClosureMenuItem.h"
#include "shell/LauncherWindowController.h"
#include "shell/StatusSymbol.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>
#include <QSystemTrayIcon>

namespace {

QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

constexpr const char* aboutFlow = "about";

// The standard about window: the program's name and version.
QWidget* standardAboutPanel()
{
    auto* about = new QMessageBox(QMessageBox::NoIcon, text(L::about()),
                                  QStringLiteral("Tilewarden %1").arg(QCoreApplication::applicationVersion()),
                                  QMessageBox::Ok);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    about->show();
    about->raise();
    about->activateWindow();
    return about;
}

} // namespace

VisibilityController::VisibilityController(PreferencesStore& defaults, MainQueue& mainQueue)
    : openAboutPanel(standardAboutPanel)
    , m_defaults(defaults)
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
        recolourStatusItem();
    }
    return false;
}

VisibilityController::ActivationPolicy VisibilityController::initialActivationPolicy(const PreferencesStore& defaults)
{
    return defaults.boolean("showInDock").value_or(true) ? ActivationPolicy::regular : ActivationPolicy::accessory;
}

bool VisibilityController::showsInDock() const
{
    return m_defaults.boolean("showInDock").value_or(true);
}

bool VisibilityController::showsInMenuBar() const
{
    return m_defaults.boolean("showInMenuBar").value_or(false);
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
    return showsInDock() || !(showsInMenuBar() && trayAvailable());
}

void VisibilityController::applyPresence()
{
    setActivationPolicy(showsInTaskbar() ? ActivationPolicy::regular : ActivationPolicy::accessory);
}

void VisibilityController::startFollowingTray()
{
    m_followsTray = true;
    m_trayAvailable = isTrayAvailable();
    updateStatusItem();
    applyPresence();
    scheduleTrayCheck();
}

void VisibilityController::scheduleTrayCheck()
{
    // Only the switched-on tray item needs a tray; while it is off, the tray is looked at
    // when its switch is shown, and the program wakes for nothing.
    if (!m_followsTray || m_trayCheck || !showsInMenuBar())
        return;
    m_trayCheck = m_mainQueue.submit(
        [this, alive = std::weak_ptr<int>(m_lifetime)] {
            if (!alive.lock())
                return;
            m_trayCheck.reset();
            trayAvailabilityIs(isTrayAvailable());
            recolourStatusItem();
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
    m_statusItem.reset();
    updateStatusItem();
    applyPresence();
}

void VisibilityController::setShowsInDock(bool show)
{
    // Without a tray item that shows somewhere the taskbar entry is all there is.
    if (!show && !(showsInMenuBar() && trayAvailable()))
        return;
    const bool wasShown = isLauncherShown();
    m_defaults.setBoolean("showInDock", show);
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

void VisibilityController::toggleShowsInMenuBar()
{
    if (!trayAvailable())
        return;
    if (!showsInMenuBar()) {
        m_defaults.setBoolean("showInMenuBar", true);
        updateStatusItem();
    } else if (showsInDock()) {
        m_defaults.setBoolean("showInMenuBar", false);
        updateStatusItem();
    }
    scheduleTrayCheck();
}

void VisibilityController::updateStatusItem()
{
    if (!showsInMenuBar() || !trayAvailable()) {
        m_statusItem.reset();
        return;
    }
    if (m_statusItem)
        return;
    m_statusItem = std::make_unique<QSystemTrayIcon>();
    m_symbolKey.clear();
    recolourStatusItem();
    m_statusItem->setToolTip(QStringLiteral("Tilewarden"));
    // A context menu of the tray item's own reaches the desktop's tray on every protocol;
    // its content is built afresh each time it is about to show.
    if (!m_statusMenu) {
        m_statusMenu = std::make_unique<QMenu>();
        connect(m_statusMenu.get(), &QMenu::aboutToShow, this, [this] {
            m_statusMenu->clear();
            qDeleteAll(m_statusMenu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
            buildStatusMenu(m_statusMenu.get());
        });
    }
    m_statusItem->setContextMenu(m_statusMenu.get());
    connect(m_statusItem.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) { statusItemClicked(reason); });
    m_statusItem->show();
}

std::optional<QColor> VisibilityController::panelColourAroundStatusItem() const
{
    // Only an XEmbed tray icon has a place on screen; a StatusNotifierItem host draws it.
    if (!m_statusItem)
        return std::nullopt;
    return tray_panel::colourAround(m_statusItem->geometry());
}

QIcon VisibilityController::statusSymbol()
{
    if (const auto foreground = trayForeground())
        return StatusSymbol::icon(*foreground);
    // While the launcher is shown it covers the panel.
    if (!isLauncherShown()) {
        if (const auto panel = panelColour())
            m_panelColour = panel;
    }
    if (m_panelColour)
        return StatusSymbol::icon(StatusSymbol::colourOn(*m_panelColour));
    const QIcon symbolic = QIcon::fromTheme(QStringLiteral("view-app-grid-symbolic"));
    if (!symbolic.isNull())
        return symbolic;
    return StatusSymbol::icon(StatusSymbol::colourForPalette());
}

void VisibilityController::recolourStatusItem()
{
    if (!m_statusItem)
        return;
    const QIcon symbol = statusSymbol();
    const QString key = symbol.name().isEmpty() ? symbol.pixmap(16).toImage().pixelColor(8, 8).name() : symbol.name();
    if (key == m_symbolKey)
        return;
    m_symbolKey = key;
    m_statusItem->setIcon(symbol);
}

void VisibilityController::statusItemClicked(int reason)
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
    const bool dock = showsInDock();
    const bool menuBar = showsInMenuBar();
    const bool tray = trayAvailable();

    auto* dockItem = new ClosureMenuItem(text(L::showInDock()), [this, alive = std::weak_ptr<int>(m_lifetime)] {
        if (alive.lock())
            setShowsInDock(!showsInDock());
    }, to);
    dockItem->setCheckable(true);
    dockItem->setChecked(dock);
    dockItem->setEnabled((menuBar && tray) || !dock);

    auto* menuBarItem = new ClosureMenuItem(text(L::showInMenuBar()), [this, alive = std::weak_ptr<int>(m_lifetime)] {
        if (alive.lock())
            toggleShowsInMenuBar();
    }, to);
    menuBarItem->setCheckable(true);
    menuBarItem->setChecked(menuBar);
    menuBarItem->setEnabled(tray && (dock || !menuBar));

    if (!dockItem->isEnabled())
        dockItem->setToolTip(text(L::visibilityHint()));
    if (!menuBarItem->isEnabled())
        menuBarItem->setToolTip(text(tray ? L::visibilityHint() : L::noSystemTray()));
    to->addAction(dockItem);
    to->addAction(menuBarItem);
    // A menu shows the tooltips of its items only when asked to.
    to->setToolTipsVisible(true);
}

void VisibilityController::buildStatusMenu(QMenu* menu)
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

    auto* shortcut = new ClosureMenuItem(text(L::toggleLauncher()), call(toggleLauncher), menu);
    shortcut->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space));
    shortcut->setShortcutContext(Qt::WidgetShortcut);
    menu->addAction(shortcut);
    menu->addSeparator();
    addItems(menu, Header::without);
    QMenu* settings = menu->addMenu(text(L::settings()));
    addSettingsItems(settings);
    menu->addSeparator();
    menu->addAction(new ClosureMenuItem(text(L::about()), guarded(&VisibilityController::showAbout), menu));
    menu->addAction(new ClosureMenuItem(text(L::checkForUpdates()), call(checkForUpdates), menu));
    menu->addSeparator();
    menu->addAction(new ClosureMenuItem(text(L::quit()), call(quit), menu));
}

void VisibilityController::showAbout()
{
    auto& flows = LauncherWindowController::auxiliaryFlows;
    flows.insert(aboutFlow);
    hideLauncher();
    QWidget* panel = openAboutPanel();
    if (!panel) {
        flows.erase(aboutFlow);
        return;
    }
    // Closing deletes the panel; the launcher may come back from then on.
    connect(panel, &QObject::destroyed, this, [] { LauncherWindowController::auxiliaryFlows.erase(aboutFlow); });
}
