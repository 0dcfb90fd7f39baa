#pragma once

#include "catalog/BackgroundTheme.h"
#include "catalog/LayoutBackups.h"
#include "base/Expected.h"
#include "localization/AppLanguage.h"
#include "shell/menus/ToggleShortcut.h"

#include <QPoint>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class DialogPresenter;
class LauncherModel;
class QMenu;
class QWidget;

// The settings and layout commands, reached from menus only: appended to the launcher's
// own menu and to the Settings submenu of the tray item's menu. Every menu is built anew
// when it opens, from the model's state and in the current language. The commands that
// need a dialog go through `dialogs`. Main thread only.
class SettingsMenu final {
public:
    SettingsMenu(LauncherModel& model, DialogPresenter& dialogs);

    // What the launcher's own menu reaches beyond the settings; each may stay empty.
    // Empty: no "Check for Updates…" item (a build without an update feed).
    std::function<void()> checkForUpdates;
    std::function<void()> showAbout;
    // Appends the taskbar and tray switches with their header; empty once the
    // visibility controller is gone.
    std::function<void(QMenu*)> addVisibilityItems;
    // Hides the launcher without opening anything.
    std::function<void()> hideLauncher;
    std::function<void()> quit;
    // The refresh command's first half: every icon is fetched again. Defaults to the
    // process's icon cache.
    std::function<void()> removeIconImages;
    // The key that shows and hides the launcher, as the menus present it; read each time
    // a menu is built. None by default.
    std::function<ToggleShortcut()> toggleShortcut = [] { return ToggleShortcut {}; };
    // Adds the toggle's shortcut to the desktop's settings, where the shortcut says it can.
    std::function<void()> addDesktopShortcut;
    // The program the login entry starts; defaults to this executable.
    std::string loginProgram;

    // Appends grid, background, language, sort, reset, export, import, restore, refresh and
    // open at login, in that order.
    void addSettingsItems(QMenu* to);
    // Fills an empty menu with the launcher's own menu: the settings items, About, the
    // update check, the visibility switches, the hot key's item and Quit.
    void buildMenu(QMenu* menu);
    // Builds the launcher's own menu and runs it at `globalPosition` (the pointer
    // position when none is given); returns when it closes.
    void showMenu(QWidget* parent, std::optional<QPoint> globalPosition = std::nullopt);

    // The commands behind the items.
    void confirmReset();
    void exportLayout();
    void importLayout();
    // Lists the backups of the layout and restores the one chosen.
    void restoreLayout();
    void refresh();
    void toggleOpenAtLogin();

    // The theme's name in the effective interface language.
    static std::string themeName(BackgroundTheme theme, AppLanguage language);
    // "7 × 5", with the multiplication sign.
    static std::string gridTitle(long long columns, long long rows);
    // A backup as the restore list shows it: when it was made, in the interface language
    // and the local time zone, and what it holds.
    static std::string backupTitle(const LayoutBackups::Summary& backup);

private:
    void showError(std::string_view title, const Error& error);

    LauncherModel& m_model;
    DialogPresenter& m_dialogs;
};
