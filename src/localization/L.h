#pragma once

// The string table: every text the user sees, looked up in the current interface language
// at the moment it is asked for. Nothing here caches a text, so whatever is drawn or built
// after a language switch is in the new language.
//
// What the rest of the program calls:
//
// - Start-up, before the model and any window exist:
//       L::initialiseLanguage(preferences);
//       AppLanguage::applyToFrameworks(L::language(), preferences);
//   The model's `language` then starts from L::language().
//
// - The language switch is the model's: after EVERY assignment of its `language`, also when
//   the value did not change, the model calls
//       L::switchLanguage(newLanguage, preferences);
//   which, in this order, makes the table answer in the new language, stores its raw value
//   under "appLanguage" ("system" is stored, never removed), applies it to the platform's
//   own dialogs (AppLanguage::applyToFrameworks) and then calls, synchronously, whoever
//   observes the switch (L::observeLanguageSwitch). Observers (the main menu) rebuild then.
//
// Everything here runs on the main thread; the current language is a plain process-wide
// value without locking.

#include "base/SaveFailure.h"
#include "base/Subscription.h"
#include "localization/AppLanguage.h"

#include <functional>
#include <string>
#include <string_view>

class PreferencesStore;

namespace L {

// The language the table answers in; may be `system`. Before initialiseLanguage() or a
// switch it is `system`.
AppLanguage language();
// Reads "appLanguage" once; later calls, and calls after a switch, change nothing, because
// the stored value is never read back while the program runs.
void initialiseLanguage(const PreferencesStore& preferences);
// Only sets the table's language; the full switch is switchLanguage().
void setLanguage(AppLanguage language);
// language(), with `system` resolved through AppLanguage::fromSystem() afresh on each call.
AppLanguage effectiveLanguage();
void switchLanguage(AppLanguage language, PreferencesStore& preferences);
// Calls `observer` after every switchLanguage(), once the table answers in the new
// language, with that language; until the subscription ends.
Subscription observeLanguageSwitch(std::function<void(AppLanguage)> observer);

// Application, Edit and status-item menus.
std::string quit();
std::string about();
// The about box's line under the name and version, and the words before the licence.
std::string aboutDescription();
std::string licenceLead();
std::string hide();
std::string edit();
std::string undo();
std::string redo();
std::string cut();
std::string copy();
std::string paste();
std::string selectAll();
std::string close();

// Settings menu and first-launch step.
std::string grid();
std::string background();
std::string languageLabel();
std::string automatic();
std::string sortByName();
std::string resetLayout();
std::string exportLayout();
std::string importLayout();
std::string rescan();
std::string openAtLogin();
std::string chooseLanguage();
std::string continueLabel();

// Launcher content.
std::string newFolder();
std::string otherApps();
std::string search();
std::string noResults();
std::string emptyFolder();
std::string deleteFolder();
std::string folderName();

// Reset confirmation.
std::string resetTitle();
std::string resetMessage();
std::string reset();
std::string cancel();

// The taskbar entry and the tray icon.
std::string settings();
std::string visibility();
std::string showInTaskbar();
std::string showInTray();
std::string visibilityHint();
// Why the tray switch is off where the desktop runs no system tray.
std::string noSystemTray();

// Updates.
std::string checkForUpdates();
std::string upToDate();
// "Tilewarden " + version + the language's ending, composed without checks.
std::string upToDateMessage(std::string_view version);
// Title of the alert shown when the update feed cannot be checked.
std::string updateCheckFailed();
// The offer of a newer version: "Tilewarden " + version + the language's ending, and the
// sentence that leads to the page's address on a line of its own.
std::string updateAvailableMessage(std::string_view version);
std::string updateDownloadMessage(std::string_view url);
// Why a check failed, shown under updateCheckFailed().
std::string updateAddressInvalid();
std::string updateAddressNotHttps();
std::string updateServerUnreachable();
std::string updateServerStatus(int status);
std::string updateNoHttpAnswer();
std::string updateFeedEmpty();
std::string updateFeedInvalid();

// The menu item that shows the hot key.
std::string toggleLauncher();
// What the hot key does, as the desktop's shortcut settings list it.
std::string showOrHideLauncher();
// Where the program has no working hot key: how to bind one in the desktop's settings.
std::string toggleShortcutHint();
// GNOME's custom shortcut: the menu command, its confirmation and why it may not be added.
std::string addGnomeShortcut();
std::string gnomeShortcutTitle();
std::string gnomeShortcutMessage();
std::string addButton();
std::string gnomeShortcutNotAdded();
// The keys are held by the custom shortcut `name`, in quotation marks of the language.
std::string gnomeKeysTaken(std::string_view name);
// GNOME's custom shortcut `name` already runs the toggle.
std::string gnomeAlreadyAdded(std::string_view name);

// Export and import.
std::string exportFileName();
std::string exportFailed();
std::string importTitle();
// Names the otherApps() folder, in quotation marks of the same language.
std::string importMessage();
std::string importButton();
std::string importFailed();
std::string invalidLayoutFile();

// Backups of the layout.
std::string restoreLayout();
std::string restoreTitle();
std::string restoreMessage();
std::string restoreButton();
std::string restoreFailed();
// Where the list of backups would be, when there are none.
std::string noBackups();
// What a backup holds: "42 apps, 5 folders".
std::string backupContents(long long appCount, long long folderCount);
// Stands for the contents of a backup that cannot be read.
std::string backupDamagedMark();
std::string backupDamaged();
std::string noSuchBackup(std::string_view name);
// Followed by the reason.
std::string backupNotMade();
// The rescan command's failure title.
std::string rescanFailed();
// A failed save of the layout, after a command's failure title: why, and that the layout on
// disk is unchanged ("the disk is full. The layout on disk is unchanged.").
std::string layoutNotSaved(SaveFailure failure);
// The launcher's notice while changes cannot be saved: why, and that they are kept.
std::string saveProblemNotice(SaveFailure failure);
// Why a chosen file is refused before it is read.
std::string importNotRegularFile();
std::string importFileTooLarge();

// What a screen reader says of the painted grid. Counts take the plural the language gives
// them; positions and pages count from 1.
std::string appGrid();
std::string pageIndicator();
// A tile's kind: an application, or a folder with its number of apps ("Folder, 6 apps").
std::string appKind();
std::string folderKind(long long appCount);
// "3 of 35", or with `pages` above 1, "3 of 35, page 2 of 4".
std::string tilePosition(long long index, long long count, long long page, long long pages);
// A tile's description: its kind, then its position.
std::string tileDescription(std::string_view kind, std::string_view position);
// "Page 2 of 4": a page dot, and what is said when a page turns.
std::string pageOf(long long page, long long pages);
// "5 results", or noResults() for none.
std::string searchResults(long long count);
// "Games folder, 6 apps": said when a folder opens.
std::string folderOpened(std::string_view name, long long appCount);

} // namespace L
