#pragma once

#include "localization/AppLanguage.h"

#include <string_view>

// The texts of one interface language, private to the string table: callers use L.
// One instance per language lives in its own Strings<Language>.cpp.
struct StringTable {
    std::string_view quit;
    std::string_view about;
    std::string_view aboutDescription;
    std::string_view licenceLead;
    std::string_view hide;
    std::string_view edit;
    std::string_view undo;
    std::string_view redo;
    std::string_view cut;
    std::string_view copy;
    std::string_view paste;
    std::string_view selectAll;
    std::string_view close;
    std::string_view grid;
    std::string_view background;
    std::string_view languageLabel;
    std::string_view automatic;
    std::string_view sortByName;
    std::string_view resetLayout;
    std::string_view exportLayout;
    std::string_view importLayout;
    std::string_view rescan;
    std::string_view openAtLogin;
    std::string_view chooseLanguage;
    std::string_view continueLabel;
    std::string_view newFolder;
    std::string_view otherApps;
    std::string_view search;
    std::string_view noResults;
    std::string_view emptyFolder;
    std::string_view deleteFolder;
    std::string_view folderName; // the open folder's name field, for screen readers
    std::string_view resetTitle;
    std::string_view resetMessage;
    std::string_view reset;
    std::string_view cancel;
    std::string_view settings;
    std::string_view visibility;
    std::string_view showInTaskbar;
    std::string_view showInTray;
    std::string_view visibilityHint;
    std::string_view noSystemTray;
    std::string_view checkForUpdates;
    std::string_view upToDate;
    // upToDateMessage(version) is "Tilewarden " + version + upToDateEnding.
    std::string_view upToDateEnding;
    std::string_view updateCheckFailed;
    // updateAvailableMessage(version) is "Tilewarden " + version + updateAvailableEnding.
    std::string_view updateAvailableEnding;
    // updateDownloadMessage(url) is updateDownloadLead + a line break + url.
    std::string_view updateDownloadLead;
    std::string_view updateAddressInvalid;
    std::string_view updateAddressNotHttps;
    std::string_view updateServerUnreachable;
    // updateServerStatus(status) is updateStatusLead + status + updateStatusEnding.
    std::string_view updateStatusLead;
    std::string_view updateStatusEnding;
    std::string_view updateNoHttpAnswer;
    std::string_view updateFeedEmpty;
    std::string_view updateFeedInvalid;
    std::string_view toggleLauncher;
    std::string_view exportFileName;
    std::string_view exportFailed;
    std::string_view importTitle;
    // importMessage() is importLead + otherApps + importClosing.
    std::string_view importLead;
    std::string_view importClosing;
    std::string_view importButton;
    std::string_view importFailed;
    std::string_view invalidLayoutFile;
    std::string_view importNotRegularFile;
    std::string_view importFileTooLarge;
    std::string_view toggleShortcutHint;
    std::string_view addGnomeShortcut;
    std::string_view gnomeShortcutTitle;
    std::string_view gnomeShortcutMessage;
    std::string_view addButton;
    std::string_view gnomeShortcutNotAdded;
    // gnomeKeysTaken(name) is gnomeKeysTakenLead + name + gnomeKeysTakenEnding.
    std::string_view gnomeKeysTakenLead;
    std::string_view gnomeKeysTakenEnding;
    // gnomeAlreadyAdded(name) is gnomeAlreadyAddedLead + name + gnomeAlreadyAddedEnding.
    std::string_view gnomeAlreadyAddedLead;
    std::string_view gnomeAlreadyAddedEnding;
    std::string_view showOrHideLauncher;

    // What a screen reader says of the painted grid. In patterns, %1, %2… stand for the
    // arguments; a pair named …One and …Other is one text with a count, the first for the
    // counts the language's plural rule calls singular.
    std::string_view appGrid;
    std::string_view pageIndicator;
    std::string_view appKind;
    std::string_view folderKindOne;
    std::string_view folderKindOther;
    std::string_view tilePosition;       // index, count
    std::string_view tilePositionOnPage; // index, count, page, pages
    std::string_view pageOf;             // page, pages
    std::string_view searchResultsOne;
    std::string_view searchResultsOther;
    std::string_view folderOpenedOne;    // name, count
    std::string_view folderOpenedOther;
    // Between the parts of a spoken description ("App, 3 of 35").
    std::string_view listSeparator;
    std::string_view restoreLayout;
    std::string_view restoreTitle;
    std::string_view restoreMessage;
    std::string_view restoreButton;
    std::string_view restoreFailed;
    std::string_view noBackups;
    std::string_view backupAppsOne; // count
    std::string_view backupAppsOther;
    std::string_view backupFoldersOne; // count
    std::string_view backupFoldersOther;
    std::string_view backupDamagedMark;
    std::string_view backupDamaged;
    std::string_view noSuchBackup; // name, quoted
    std::string_view backupNotMade;
    std::string_view rescanFailed;
    // Why a save failed, as a clause that follows a colon.
    std::string_view saveNoSpace;
    std::string_view saveReadOnly;
    std::string_view savePermission;
    std::string_view saveIOError;
    std::string_view saveOther;
    std::string_view layoutNotSaved;    // why
    std::string_view saveProblemNotice; // why

    // The table of a real language; English for `system`, which callers resolve first.
    static const StringTable& of(AppLanguage language);
};

extern const StringTable englishStrings;
extern const StringTable italianStrings;
extern const StringTable spanishStrings;
extern const StringTable frenchStrings;
extern const StringTable germanStrings;
extern const StringTable chineseStrings;
extern const StringTable japaneseStrings;
