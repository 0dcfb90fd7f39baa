/*
 * Answers each request for a user-visible text from one of seven per-language tables, chosen at
 * the moment of the call. The chosen language sits in one process-wide optional that start-up
 * fills and a switch overwrites. Every lookup goes through effectiveLanguage(), which turns
 * `system` into a real language, and then StringTable::of(). Plain texts are copied straight out
 * of the table, while messages with values are either joined from lead and ending pieces or filled
 * into numbered patterns, after a plural rule has picked the pattern where a count is involved.
 */
#include "localization/L.h"

#include "base/ObserverList.h"
#include "localization/StringTable.h"
#include "platform/PreferencesStore.h"

#include <initializer_list>
#include <optional>
#include <string>

namespace {

// switchLanguage() writes under this key and AppLanguage::stored() reads it at the next start, so
// both must use the same spelling.
constexpr std::string_view appLanguageKey = "appLanguage";
// The trailing space is part of the constant because the version is appended directly: "Tilewarden
// " and "1.2" give "Tilewarden 1.2".
constexpr std::string_view productNameAndSpace = "Tilewarden ";

// The process-wide state of the table: the language, empty until initialised or switched,
// and who hears of a switch.
std::optional<AppLanguage> currentLanguage;

// Built on first use, so a subscriber that runs during static initialisation still finds a
// constructed list.
ObserverList<AppLanguage>& languageSwitchObservers()
{
    static ObserverList<AppLanguage> observers;
    return observers;
}

// The reference stays valid after a switch but keeps pointing at the old language's table. A
// function that joins several pieces takes it once, so that its sentence cannot mix languages.
const StringTable& texts()
{
    return StringTable::of(L::effectiveLanguage());
}

// The cardinal plural rules of the table's languages: French counts 0 and 1 as singular,
// English, German, Italian and Spanish only 1, Chinese and Japanese have one form (their
// two fields hold the same text).
bool takesSingular(AppLanguage language, long long count)
{
    // A count of 0 is where the languages part: singular here, plural below for English or German.
    // `system` never arrives, since countForm() passes the resolved language.
    if (language == AppLanguage::fr)
        return count == 0 || count == 1;
    return count == 1;
}

// The language is looked up here, not passed in, so both forms must come from the table of the
// current effective language.
std::string_view countForm(std::string_view one, std::string_view other, long long count)
{
    return takesSingular(L::effectiveLanguage(), count) ? one : other;
}

// `pattern` with %1, %2… replaced by the arguments in that order; the arguments themselves
// are not searched again, so a name holding "%2" stays as it is.
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> arguments)
{
    std::string text;
    // The 16 extra bytes are only a guess at the arguments' length; longer ones make the string
    // grow.
    text.reserve(pattern.size() + 16);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The last character is paired with '\0', which is no digit, so a '%' at the very end is
        // copied as it stands.
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // '1' gives slot 0. A character below '1' wraps to a huge number, which the digit test in
        // the condition rejects anyway.
        const std::size_t slot = static_cast<std::size_t>(next - '1');
        // Only one digit is read, so "%12" is the first argument followed by a 2. A number with no
        // matching argument, such as "%3" with two given, stays in the text.
        if (pattern[i] == '%' && next >= '1' && next <= '9' && slot < arguments.size()) {
            text += *(arguments.begin() + slot);
            // Steps over the digit, and the loop's own increment over the '%'. "%1 of %2" with 3
            // and 35 becomes "3 of 35".
            ++i;
            continue;
        }
        text += pattern[i];
    }
    return text;
}

} // namespace

const StringTable& StringTable::of(AppLanguage language)
{
    // There is no default label, so a compiler that checks enumerations can point out a language
    // added without a table.
    switch (language) {
    case AppLanguage::it: return italianStrings;
    case AppLanguage::es: return spanishStrings;
    case AppLanguage::fr: return frenchStrings;
    case AppLanguage::de: return germanStrings;
    case AppLanguage::zh: return chineseStrings;
    case AppLanguage::ja: return japaneseStrings;
    case AppLanguage::en:
    case AppLanguage::system: break;
    }
    return englishStrings;
}

namespace L {

AppLanguage language()
{
    return currentLanguage.value_or(AppLanguage::system);
}

void initialiseLanguage(const PreferencesStore& preferences)
{
    // Tests for an empty optional, not for `system`: a switch to `system` also counts as set and
    // is not overwritten by the stored value.
    if (!currentLanguage)
        currentLanguage = AppLanguage::stored(preferences);
}

void setLanguage(AppLanguage language)
{
    // Also fills the optional, which turns a later initialiseLanguage() into a no-op.
    currentLanguage = language;
}

AppLanguage effectiveLanguage()
{
    const AppLanguage current = language();
    return current == AppLanguage::system ? AppLanguage::fromSystem() : current;
}

void switchLanguage(AppLanguage language, PreferencesStore& preferences)
{
    setLanguage(language);
    preferences.setText(appLanguageKey, language.rawValue());
    AppLanguage::applyToFrameworks(language, preferences);
    // Comes last, so observers that ask for texts or read the preferences find both already
    // changed. They receive the value as chosen, which may be an unresolved `system`.
    languageSwitchObservers().notify(language);
}

Subscription observeLanguageSwitch(std::function<void(AppLanguage)> observer)
{
    return languageSwitchObservers().subscribe(std::move(observer));
}

// The key's name is also the table's field name, so a key cannot answer with another's text.
#define TILEWARDEN_TEXT(key) \
    std::string key() { return std::string(texts().key); }

// Each line defines a function returning its own copy of the field of the same name. A new key
// needs that field in StringTable, or this does not compile, and a declaration in L.h for callers
// to see it.
TILEWARDEN_TEXT(quit)
TILEWARDEN_TEXT(about)
TILEWARDEN_TEXT(aboutDescription)
TILEWARDEN_TEXT(licenceLead)
TILEWARDEN_TEXT(hide)
TILEWARDEN_TEXT(edit)
TILEWARDEN_TEXT(undo)
TILEWARDEN_TEXT(redo)
TILEWARDEN_TEXT(cut)
TILEWARDEN_TEXT(copy)
TILEWARDEN_TEXT(paste)
TILEWARDEN_TEXT(selectAll)
TILEWARDEN_TEXT(close)
TILEWARDEN_TEXT(grid)
TILEWARDEN_TEXT(background)
TILEWARDEN_TEXT(languageLabel)
TILEWARDEN_TEXT(automatic)
TILEWARDEN_TEXT(sortByName)
TILEWARDEN_TEXT(resetLayout)
TILEWARDEN_TEXT(exportLayout)
TILEWARDEN_TEXT(importLayout)
TILEWARDEN_TEXT(rescan)
TILEWARDEN_TEXT(openAtLogin)
TILEWARDEN_TEXT(chooseLanguage)
TILEWARDEN_TEXT(continueLabel)
TILEWARDEN_TEXT(newFolder)
TILEWARDEN_TEXT(otherApps)
TILEWARDEN_TEXT(search)
TILEWARDEN_TEXT(noResults)
TILEWARDEN_TEXT(emptyFolder)
TILEWARDEN_TEXT(deleteFolder)
TILEWARDEN_TEXT(folderName)
TILEWARDEN_TEXT(resetTitle)
TILEWARDEN_TEXT(resetMessage)
TILEWARDEN_TEXT(reset)
TILEWARDEN_TEXT(cancel)
TILEWARDEN_TEXT(settings)
TILEWARDEN_TEXT(visibility)
TILEWARDEN_TEXT(showInTaskbar)
TILEWARDEN_TEXT(showInTray)
TILEWARDEN_TEXT(visibilityHint)
TILEWARDEN_TEXT(noSystemTray)
TILEWARDEN_TEXT(checkForUpdates)
TILEWARDEN_TEXT(upToDate)
TILEWARDEN_TEXT(updateCheckFailed)
TILEWARDEN_TEXT(updateAddressInvalid)
TILEWARDEN_TEXT(updateAddressNotHttps)
TILEWARDEN_TEXT(updateServerUnreachable)
TILEWARDEN_TEXT(updateNoHttpAnswer)
TILEWARDEN_TEXT(updateFeedEmpty)
TILEWARDEN_TEXT(updateFeedInvalid)
TILEWARDEN_TEXT(toggleLauncher)
TILEWARDEN_TEXT(exportFileName)
TILEWARDEN_TEXT(exportFailed)
TILEWARDEN_TEXT(importTitle)
TILEWARDEN_TEXT(importButton)
TILEWARDEN_TEXT(importFailed)
TILEWARDEN_TEXT(invalidLayoutFile)
TILEWARDEN_TEXT(restoreLayout)
TILEWARDEN_TEXT(restoreTitle)
TILEWARDEN_TEXT(restoreMessage)
TILEWARDEN_TEXT(restoreButton)
TILEWARDEN_TEXT(restoreFailed)
TILEWARDEN_TEXT(noBackups)
TILEWARDEN_TEXT(backupDamagedMark)
TILEWARDEN_TEXT(backupDamaged)
TILEWARDEN_TEXT(backupNotMade)
TILEWARDEN_TEXT(importNotRegularFile)
TILEWARDEN_TEXT(importFileTooLarge)
TILEWARDEN_TEXT(toggleShortcutHint)
TILEWARDEN_TEXT(addGnomeShortcut)
TILEWARDEN_TEXT(gnomeShortcutTitle)
TILEWARDEN_TEXT(gnomeShortcutMessage)
TILEWARDEN_TEXT(addButton)
TILEWARDEN_TEXT(gnomeShortcutNotAdded)
TILEWARDEN_TEXT(showOrHideLauncher)
TILEWARDEN_TEXT(appGrid)
TILEWARDEN_TEXT(pageIndicator)
TILEWARDEN_TEXT(appKind)

#undef TILEWARDEN_TEXT

std::string upToDateMessage(std::string_view version)
{
    const StringTable& table = texts();
    std::string message(productNameAndSpace);
    message += version;
    message += table.upToDateEnding;
    return message;
}

std::string updateAvailableMessage(std::string_view version)
{
    std::string message(productNameAndSpace);
    message += version;
    message += texts().updateAvailableEnding;
    return message;
}

std::string updateDownloadMessage(std::string_view url)
{
    std::string message(texts().updateDownloadLead);
    message += '\n';
    message += url;
    return message;
}

std::string updateServerStatus(int status)
{
    const StringTable& table = texts();
    std::string message(table.updateStatusLead);
    // The number is written in plain decimal, without grouping or any check of its range.
    message += std::to_string(status);
    message += table.updateStatusEnding;
    return message;
}

std::string importMessage()
{
    // One lookup, so the folder name is in the same language as the sentence around it.
    const StringTable& table = texts();
    std::string message(table.importLead);
    message += table.otherApps;
    message += table.importClosing;
    return message;
}

std::string gnomeKeysTaken(std::string_view name)
{
    const StringTable& table = texts();
    std::string message(table.gnomeKeysTakenLead);
    // Joined rather than filled into a pattern, so the name goes in unchanged between the two
    // pieces that carry the language's quotation marks.
    message += name;
    message += table.gnomeKeysTakenEnding;
    return message;
}

std::string gnomeAlreadyAdded(std::string_view name)
{
    const StringTable& table = texts();
    std::string message(table.gnomeAlreadyAddedLead);
    message += name;
    message += table.gnomeAlreadyAddedEnding;
    return message;
}

std::string backupContents(long long appCount, long long folderCount)
{
    const StringTable& table = texts();
    // Each count chooses its own form, so 1 app and 5 folders mix singular and plural correctly.
    // The temporary number string lives until the end of the full statement, long enough for
    // fill() to read the view of it.
    std::string text = fill(countForm(table.backupAppsOne, table.backupAppsOther, appCount), {std::to_string(appCount)});
    text += table.listSeparator;
    text += fill(countForm(table.backupFoldersOne, table.backupFoldersOther, folderCount), {std::to_string(folderCount)});
    return text;
}

std::string noSuchBackup(std::string_view name)
{
    return fill(texts().noSuchBackup, {name});
}

std::string rescanFailed()
{
    return std::string(texts().rescanFailed);
}

namespace {

// Returns a view into the static table, so nothing is copied until fill() inserts it. `other`
// leaves the switch and gets the general reason.
std::string_view saveFailureReason(SaveFailure failure)
{
    const StringTable& table = texts();
    switch (failure) {
    case SaveFailure::noSpace: return table.saveNoSpace;
    case SaveFailure::readOnly: return table.saveReadOnly;
    case SaveFailure::permission: return table.savePermission;
    case SaveFailure::ioError: return table.saveIOError;
    case SaveFailure::other: break;
    }
    return table.saveOther;
}

} // namespace

std::string layoutNotSaved(SaveFailure failure)
{
    return fill(texts().layoutNotSaved, {saveFailureReason(failure)});
}

std::string saveProblemNotice(SaveFailure failure)
{
    return fill(texts().saveProblemNotice, {saveFailureReason(failure)});
}

std::string folderKind(long long appCount)
{
    const StringTable& table = texts();
    return fill(countForm(table.folderKindOne, table.folderKindOther, appCount), {std::to_string(appCount)});
}

std::string tilePosition(long long index, long long count, long long page, long long pages)
{
    const StringTable& table = texts();
    const std::string i = std::to_string(index);
    const std::string n = std::to_string(count);
    // With one page or none, `page` is ignored: 3, 35, 1, 1 gives "3 of 35".
    if (pages <= 1)
        return fill(table.tilePosition, {i, n});
    return fill(table.tilePositionOnPage, {i, n, std::to_string(page), std::to_string(pages)});
}

// Both parts are expected in the current language already, as folderKind() and tilePosition()
// return them; only the separator is looked up here.
std::string tileDescription(std::string_view kind, std::string_view position)
{
    std::string text(kind);
    text += texts().listSeparator;
    text += position;
    return text;
}

std::string pageOf(long long page, long long pages)
{
    return fill(texts().pageOf, {std::to_string(page), std::to_string(pages)});
}

std::string searchResults(long long count)
{
    const StringTable& table = texts();
    // Zero is caught before the plural rule, which in French would otherwise choose the singular
    // form with a 0 in it.
    if (count == 0)
        return std::string(table.noResults);
    return fill(countForm(table.searchResultsOne, table.searchResultsOther, count), {std::to_string(count)});
}

std::string folderOpened(std::string_view name, long long appCount)
{
    const StringTable& table = texts();
    // The name is always %1 and the count %2, but a translation may place them in either order.
    return fill(countForm(table.folderOpenedOne, table.folderOpenedOther, appCount), {name, std::to_string(appCount)});
}

} // namespace L
