#pragma once

#include "platform/WorkItem.h"
#include "platform/linux/TrayPanel.h"
#include "shell/menus/ToggleShortcut.h"

#include <QColor>
#include <QIcon>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class MainQueue;
class PreferencesStore;
class QMenu;
class QSystemTrayIcon;

// Where the program shows itself: in the taskbar (a regular application with an entry),
// as a tray item with a grid symbol, or both; one of the two always stays on, and the tray
// item counts only where a system tray runs (followed as trays come and go). It knows
// nothing of the launcher window and reaches it only through the closures below, which
// ShellMenus fills in. Main thread only.
class VisibilityController final : public QObject {
public:
    // Whether the launcher window has a taskbar entry, or skips the taskbar and the pager.
    enum class TaskbarEntry { shown, skipped };
    enum class Header { without, with };

    VisibilityController(PreferencesStore& preferences, MainQueue& mainQueue);
    ~VisibilityController() override;

    std::function<void()> toggleLauncher = [] { };
    std::function<void()> showLauncher = [] { };
    std::function<bool()> isLauncherShown = [] { return false; };
    std::function<void()> hideLauncher = [] { };
    std::function<void(QMenu*)> addSettingsItems = [](QMenu*) { };
    // Beyond the closures of the launcher: the update check, the taskbar switch of the
    // platform, the about window's showing, and quitting. The update check stays empty in
    // a build without an update feed, and the tray menu then has no item for it.
    std::function<void()> checkForUpdates;
    std::function<void(TaskbarEntry)> setTaskbarEntry = [](TaskbarEntry) { };
    // Shows the about window and returns it, so that its closing can be watched.
    std::function<QWidget*()> openAboutDialog = [] { return static_cast<QWidget*>(nullptr); };
    std::function<void()> quit = [] { };
    // The key that shows and hides the launcher, read each time the tray menu is built,
    // and the command that adds one to the desktop's settings where it says it can.
    std::function<ToggleShortcut()> toggleShortcut = [] { return ToggleShortcut {}; };
    std::function<void()> addDesktopShortcut = [] { };
    // Whether the desktop runs a system tray (a StatusNotifierItem host or an XEmbed tray).
    std::function<bool()> isTrayAvailable = defaultTrayAvailability;

    // The colour the tray asks its icons to draw in, where it says one, and the colour of
    // the panel that holds the tray item (replaceable for tests).
    std::function<std::optional<QColor>()> trayForeground = tray_panel::foregroundColour;
    std::function<std::optional<QColor>()> panelColour = [this] { return panelColourAroundTrayIcon(); };

    // How often a tray appearing or going away (and its panel's colour) is looked for.
    static constexpr double trayCheckInterval = 3.0;

    bool taskbarSwitchOn() const;
    bool traySwitchOn() const;
    // The tray as last looked at (looked at now the first time).
    bool trayAvailable();
    // Whether the launcher has a taskbar entry: asked for, or needed because the tray item
    // is off or has no tray to show in.
    bool showsInTaskbar();

    // Looks for the tray now and then, while the tray item is switched on, every
    // trayCheckInterval. A tray that appears gets the tray item; one that goes away gives
    // the taskbar entry back if it was the only presence.
    void startFollowingTray();

    // Switches the taskbar entry; refused while the tray item is off. A launcher that was
    // shown is shown again 0.2 s later, in front after the change.
    void setTaskbarSwitch(bool show);
    // The action of the "Show in System Tray" item: on, or off while the taskbar entry is on.
    void toggleTraySwitch();
    // Creates or removes the tray item to match traySwitchOn().
    void updateTrayIcon();
    // The tray item's symbol for the tray as last seen: in the tray's own colour, or in one
    // that stands out on its panel, or a symbolic theme icon that a StatusNotifierItem
    // host recolours, or in the palette's colour.
    QIcon traySymbol();
    QSystemTrayIcon* trayIcon() const { return m_trayIcon.get(); }

    // Appends the two switches, with the "Visibility" header when asked.
    void addItems(QMenu* to, Header header);
    // Fills an empty menu with the tray item's menu.
    void buildTrayMenu(QMenu* menu);
    // A left click on the tray item toggles the launcher; the right click opens its menu.
    void trayIconActivated(int reason);

    // Shows the about window without the launcher coming back over it.
    void showAbout();

private:
    static bool defaultTrayAvailability();
    void scheduleTrayCheck();
    // Takes the tray's coming or going into account: the tray item and the taskbar entry.
    void trayAvailabilityIs(bool available);
    void applyPresence();
    // Looks at the panel again (while the launcher does not cover it) and redraws the
    // symbol if its colour should change.
    void recolourTrayIcon();
    std::optional<QColor> panelColourAroundTrayIcon() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    PreferencesStore& m_preferences;
    MainQueue& m_mainQueue;
    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
    // Rebuilt every time it is about to show.
    std::unique_ptr<QMenu> m_trayMenu;
    std::optional<bool> m_trayAvailable;
    bool m_followsTray = false;
    WorkItemHandle m_trayCheck;
    std::optional<QColor> m_panelColour;
    // Which symbol the tray item shows, so that an unchanged one is not sent again.
    QString m_symbolKey;
    // Delayed work holds this weakly, so it does nothing once the controller is gone.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
