/*
 * Checks the texts of the string table in its languages: that none is missing or left in English,
 * that wording and typography follow the rules of each language, and that counts, positions and
 * names land where they belong. The sweeping tests walk one list of keys, while the others compare
 * chosen texts with exact expectations. Nearly all lookups first set the table's language, which
 * is shared by the process, so the fixture restores it and fixes the locale variables for each
 * test.
 */
#include "localization/L.h"

#include "LocalizationTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

using localization_test::ScopedLocale;
using localization_test::ScopedTableLanguage;

namespace {

using Text = std::string (*)();

// A text with its name for failure messages. The text is a function and not a string, because it
// has to be looked up again after each change of language.
struct Key {
    const char* name;
    Text text;
};

// The sweeping tests see only what is listed here, so a new text needs an entry to be covered.
// Texts with parameters are wrapped in lambdas with sample arguments; these capture nothing, which
// is what lets them convert to a plain function pointer. Nested lookups, such as L::appKind()
// within tileDescription, run inside the lambda and so follow the language set at that moment.
const Key allKeys[] = {
    {"quit", &L::quit}, {"about", &L::about},
    {"aboutDescription", &L::aboutDescription}, {"licenceLead", &L::licenceLead}, {"hide", &L::hide}, {"edit", &L::edit},
    {"undo", &L::undo}, {"cut", &L::cut}, {"copy", &L::copy}, {"paste", &L::paste},
    {"selectAll", &L::selectAll}, {"close", &L::close}, {"grid", &L::grid},
    {"background", &L::background}, {"languageLabel", &L::languageLabel},
    {"automatic", &L::automatic}, {"sortByName", &L::sortByName},
    {"resetLayout", &L::resetLayout}, {"exportLayout", &L::exportLayout},
    {"importLayout", &L::importLayout}, {"rescan", &L::rescan},
    {"openAtLogin", &L::openAtLogin}, {"chooseLanguage", &L::chooseLanguage},
    {"continueLabel", &L::continueLabel}, {"newFolder", &L::newFolder},
    {"otherApps", &L::otherApps}, {"search", &L::search}, {"noResults", &L::noResults},
    {"emptyFolder", &L::emptyFolder}, {"deleteFolder", &L::deleteFolder},
    {"folderName", &L::folderName},
    {"resetTitle", &L::resetTitle}, {"resetMessage", &L::resetMessage}, {"reset", &L::reset},
    {"cancel", &L::cancel}, {"settings", &L::settings}, {"visibility", &L::visibility},
    {"showInTaskbar", &L::showInTaskbar}, {"showInTray", &L::showInTray},
    {"visibilityHint", &L::visibilityHint}, {"noSystemTray", &L::noSystemTray},
    {"checkForUpdates", &L::checkForUpdates},
    {"upToDate", &L::upToDate},
    {"upToDateMessage", [] { return L::upToDateMessage("1.0"); }},
    {"updateCheckFailed", &L::updateCheckFailed},
    {"updateAvailableMessage", [] { return L::updateAvailableMessage("1.0"); }},
    {"updateDownloadMessage", [] { return L::updateDownloadMessage("https://example.org/"); }},
    {"updateAddressInvalid", &L::updateAddressInvalid}, {"updateAddressNotHttps", &L::updateAddressNotHttps},
    {"updateServerUnreachable", &L::updateServerUnreachable},
    {"updateServerStatus", [] { return L::updateServerStatus(404); }},
    {"updateNoHttpAnswer", &L::updateNoHttpAnswer}, {"updateFeedEmpty", &L::updateFeedEmpty},
    {"updateFeedInvalid", &L::updateFeedInvalid}, {"toggleLauncher", &L::toggleLauncher},
    {"exportFileName", &L::exportFileName}, {"exportFailed", &L::exportFailed},
    {"importTitle", &L::importTitle}, {"importMessage", &L::importMessage},
    {"importButton", &L::importButton}, {"importFailed", &L::importFailed},
    {"invalidLayoutFile", &L::invalidLayoutFile},
    {"importNotRegularFile", &L::importNotRegularFile}, {"importFileTooLarge", &L::importFileTooLarge},
    {"toggleShortcutHint", &L::toggleShortcutHint}, {"addGnomeShortcut", &L::addGnomeShortcut},
    {"gnomeShortcutTitle", &L::gnomeShortcutTitle}, {"gnomeShortcutMessage", &L::gnomeShortcutMessage},
    {"addButton", &L::addButton}, {"gnomeShortcutNotAdded", &L::gnomeShortcutNotAdded},
    {"gnomeKeysTaken", [] { return L::gnomeKeysTaken("Terminal"); }},
    {"gnomeAlreadyAdded", [] { return L::gnomeAlreadyAdded("Tilewarden"); }},
    {"showOrHideLauncher", &L::showOrHideLauncher},
    {"appGrid", &L::appGrid}, {"pageIndicator", &L::pageIndicator}, {"appKind", &L::appKind},
    {"folderKind", [] { return L::folderKind(6); }},
    {"tilePosition", [] { return L::tilePosition(3, 35, 2, 4); }},
    {"tileDescription", [] { return L::tileDescription(L::appKind(), L::tilePosition(3, 9, 1, 1)); }},
    {"pageOf", [] { return L::pageOf(2, 4); }},
    {"searchResults", [] { return L::searchResults(5); }},
    {"folderOpened", [] { return L::folderOpened("Games", 6); }},
    {"restoreLayout", &L::restoreLayout}, {"restoreTitle", &L::restoreTitle},
    {"restoreMessage", &L::restoreMessage}, {"restoreButton", &L::restoreButton},
    {"restoreFailed", &L::restoreFailed}, {"noBackups", &L::noBackups},
    {"backupContents", [] { return L::backupContents(42, 1); }},
    {"backupDamagedMark", &L::backupDamagedMark}, {"backupDamaged", &L::backupDamaged},
    {"noSuchBackup", [] { return L::noSuchBackup("2026-12-17T06-30-00Z"); }},
    {"backupNotMade", &L::backupNotMade}, {"rescanFailed", &L::rescanFailed},
    {"gnomeKeysTaken", [] { return L::gnomeKeysTaken("Launcher"); }},
    {"layoutNotSaved", [] { return L::layoutNotSaved(SaveFailure::noSpace); }},
    {"saveProblemNotice", [] { return L::saveProblemNotice(SaveFailure::permission); }},
};

// Sets the language before calling the function and leaves it set; the fixture restores it at the
// end of the test. The result is a string of its own, so it stays valid when the next call changes
// the language.
std::string textIn(AppLanguage language, Text text)
{
    L::setLanguage(language);
    return text();
}

// C.UTF-8 names no language, so a lookup that follows the system does not depend on the machine
// running the tests.
class StringTable : public ::testing::Test {
    ScopedTableLanguage m_restoreLanguage;
    ScopedLocale m_locale {"", "C.UTF-8"};
};

} // namespace

TEST_F(StringTable, EveryKeyHasItsOwnTextInEveryLanguage)
{
    for (const Key& key : allKeys) {
        const std::string english = textIn(AppLanguage::en, key.text);
        EXPECT_FALSE(english.empty()) << key.name;
        for (const AppLanguage language : AppLanguage::selectable) {
            // English is the yardstick; compared with itself it would fail the inequality below.
            if (language == AppLanguage::en)
                continue;
            const std::string translated = textIn(language, key.text);
            EXPECT_FALSE(translated.empty()) << key.name << " in " << language.rawValue();
            // A gap quietly filled with English would pass unnoticed on screen.
            EXPECT_NE(translated, english) << key.name << " in " << language.rawValue();
        }
    }
}

// The words of Linux desktops, not of the platform the texts were first written for: no text
// in any language names a Mac, its Dock or its menu bar.
TEST_F(StringTable, NoTextNamesTheDockTheMenuBarOrAMac)
{
    // Forbidden in every language listed below. The search is case-sensitive and finds parts of
    // words, so "macOS" needs an entry of its own: its small m keeps "Mac" from matching it.
    const std::vector<std::string> everywhere = {"Mac", "macOS", "Dock", "Finder"};
    // The same notion in each language's own words. Spellings that differ only in capitals are
    // listed one by one, since the search does not fold case.
    const std::pair<AppLanguage, std::vector<std::string>> forbidden[] = {
        {AppLanguage::en, {"menu bar", "Menu Bar", "Menu bar"}},
        {AppLanguage::it, {"barra dei menu", "barra del menu"}},
        {AppLanguage::es, {"barra de menús", "barra de menú"}},
        {AppLanguage::fr, {"barre des menus", "barre de menus"}},
        {AppLanguage::de, {"Menüleiste"}},
        {AppLanguage::zh, {"程序坞", "菜单栏"}},
        {AppLanguage::ja, {"ドック", "メニューバー"}},
    };
    for (const auto& [language, own] : forbidden) {
        for (const Key& key : allKeys) {
            const std::string text = textIn(language, key.text);
            // Goes through the shared words and then the language's own, by pointer so that
            // neither list is copied.
            for (const auto* words : {&everywhere, &own}) {
                for (const std::string& word : *words)
                    EXPECT_EQ(text.find(word), std::string::npos)
                        << key.name << " in " << language.rawValue() << " names \"" << word << "\": " << text;
            }
        }
    }
}

// One form of address per language, the one its desktops use: German and French address the
// user formally throughout, Italian, Spanish and Chinese informally. A word of the other form
// in any text is a slip.
TEST_F(StringTable, EachLanguageAddressesTheUserInOneForm)
{
    // The words that would betray the wrong form of address in one language, and how to look for
    // them.
    struct Case {
        AppLanguage language;
        std::vector<std::string> otherForm;
        bool wholeWords; // false for scripts without spaces between words
    };
    // Words are compared exactly, so both "du" and "Du" are listed. Italian has only the
    // capitalised forms, because "suo" in small letters is also the ordinary word for his or her.
    // English and Japanese have no entry and are not checked here.
    const Case cases[] = {
        {AppLanguage::de, {"du", "Du", "dich", "dir", "dein", "deine", "deinen", "deinem", "deiner", "deines"}, true},
        {AppLanguage::fr, {"tu", "Tu", "toi", "ton", "ta", "tes", "te"}, true},
        {AppLanguage::it, {"Lei", "Suo", "Sua", "Suoi", "Sue"}, true},
        {AppLanguage::es, {"usted", "Usted", "ustedes"}, true},
        {AppLanguage::zh, {"您"}, false},
    };
    // ASCII letters and every byte of a longer UTF-8 sequence are parts of a word.
    const auto words = [](const std::string& text) {
        // Starts with one empty word so that back() is valid from the first character on. A
        // separator opens a new word only if the current one has letters: "a, b" gives "a" and
        // "b", with nothing between the comma and the space. A text that ends in a separator
        // leaves an empty last word, which equals none of the listed ones.
        std::vector<std::string> found(1);
        for (const char c : text) {
            // Where char is signed, the bytes of a UTF-8 sequence are negative: std::isalpha must
            // not be given such values, and the comparison with 0x80 would never hold.
            const auto byte = static_cast<unsigned char>(c);
            // Counting the high bytes as letters keeps "für" one word instead of splitting it into
            // "f" and "r".
            if (std::isalpha(byte) || byte >= 0x80)
                found.back() += c;
            else if (!found.back().empty())
                found.emplace_back();
        }
        return found;
    };
    for (const Case& c : cases) {
        for (const Key& key : allKeys) {
            const std::string text = textIn(c.language, key.text);
            const std::vector<std::string> inText = words(text);
            for (const std::string& word : c.otherForm) {
                // Short words hide in longer ones: "te" is part of "texte" and "du" of "durch", so
                // these languages compare whole words. Chinese has no spaces to split at and takes
                // a match anywhere in the text.
                const bool slip = c.wholeWords ? std::find(inText.begin(), inText.end(), word) != inText.end()
                                               : text.find(word) != std::string::npos;
                EXPECT_FALSE(slip) << key.name << " in " << c.language.rawValue() << " says \"" << word << "\": " << text;
            }
        }
    }
}

TEST_F(StringTable, KeepsTypographyExactly)
{
    // Apostrophes differ on purpose between the rows: straight in "You're" and "nell'area", curly
    // in "l’exportation". Making them uniform here would break the comparison. The no-break space
    // before the French question mark is written as an escape, because in an editor it looks like
    // any other space.
    const std::tuple<AppLanguage, Text, std::string> cases[] = {
        {AppLanguage::en, &L::resetLayout, "Reset Layout…"},
        {AppLanguage::en, &L::upToDate, "You're up to date"},
        {AppLanguage::en, &L::updateCheckFailed, "Can't Check for Updates"},
        {AppLanguage::en, &L::invalidLayoutFile, "The file is not a Tilewarden layout."},
        {AppLanguage::fr, &L::resetTitle, "Réinitialiser la disposition\u00A0?"},
        {AppLanguage::fr, &L::importTitle, "Remplacer la disposition actuelle\u00A0?"},
        {AppLanguage::fr, &L::exportFailed, "Échec de l’exportation"},
        {AppLanguage::it, &L::newFolder, "Nuovo gruppo"},
        {AppLanguage::it, &L::deleteFolder, "Elimina gruppo"},
        {AppLanguage::de, &L::quit, "Tilewarden beenden"},
        {AppLanguage::zh, &L::automatic, "自动（系统）"},
        {AppLanguage::zh, &L::resetMessage, "所有文件夹将被移除，应用将按名称排序。"},
        {AppLanguage::zh, &L::background, "背景"},
        {AppLanguage::ja, &L::background, "背景"},
        {AppLanguage::ja, &L::resetTitle, "レイアウトをリセットしますか？"},
        {AppLanguage::ja, &L::showInTaskbar, "タスクバーに表示"},
        {AppLanguage::it, &L::showInTray, "Mostra nell'area di notifica"},
        {AppLanguage::fr, &L::visibilityHint, "La barre des tâches ou la zone de notification reste toujours activée."},
    };
    for (const auto& [language, text, expected] : cases)
        EXPECT_EQ(textIn(language, text), expected) << language.rawValue() << " " << expected;

    // The same facts at byte level, where a look-alike character would hide.
    EXPECT_TRUE(textIn(AppLanguage::en, &L::exportLayout).ends_with("t\xE2\x80\xA6"));  // U+2026
    // An ordinary space would be the single byte 0x20 here, and the two would look the same in a
    // failure message.
    EXPECT_TRUE(textIn(AppLanguage::fr, &L::resetTitle).ends_with("n\xC2\xA0?"));      // U+00A0
    // The last three bytes are the full-width question mark; the ASCII one would be a single byte.
    EXPECT_TRUE(textIn(AppLanguage::zh, &L::importTitle).ends_with("\xE5\xB1\x80\xEF\xBC\x9F")); // 局？
    EXPECT_TRUE(textIn(AppLanguage::ja, &L::visibilityHint).ends_with("\xE3\x80\x82"));            // 。
}

TEST_F(StringTable, UpToDateMessageWrapsTheVersionInEveryLanguage)
{
    // The version stands in the same place in each sentence, but what follows it differs: Chinese
    // joins the next word directly, Japanese puts a space before it.
    const std::pair<AppLanguage, std::string> cases[] = {
        {AppLanguage::en, "Tilewarden 2.1 is the latest version."},
        {AppLanguage::it, "Tilewarden 2.1 è l'ultima versione."},
        {AppLanguage::es, "Tilewarden 2.1 es la última versión."},
        {AppLanguage::fr, "Tilewarden 2.1 est la dernière version."},
        {AppLanguage::de, "Tilewarden 2.1 ist die neueste Version."},
        {AppLanguage::zh, "Tilewarden 2.1 是最新版本。"},
        {AppLanguage::ja, "Tilewarden 2.1 は最新バージョンです。"},
    };
    for (const auto& [language, expected] : cases) {
        L::setLanguage(language);
        EXPECT_EQ(L::upToDateMessage("2.1"), expected);
    }
    L::setLanguage(AppLanguage::en);
    // An empty version is put in as it is. The spaces on both sides of it stay, which gives two in
    // a row, so nothing tidies the text after filling it.
    EXPECT_EQ(L::upToDateMessage(""), "Tilewarden  is the latest version.");
}

TEST_F(StringTable, ImportMessageQuotesTheOtherAppsFolderOfItsLanguage)
{
    // The folder's name is spelled out here and not taken from L::otherApps(), so a change to that
    // name has to be made in these texts as well. Each language also has its own quotation marks
    // around it, with no-break spaces inside the French ones.
    const std::pair<AppLanguage, std::string> cases[] = {
        {AppLanguage::en,
         "App order, folders and grid will come from the file. Apps not installed on this computer "
         "are skipped, those the file does not know go into the “Other Apps” folder."},
        {AppLanguage::fr,
         "L’ordre des apps, les dossiers et la grille seront repris du fichier. Les apps non "
         "installées sur cet ordinateur sont ignorées\u00A0; celles que le fichier ne connaît pas vont "
         "dans le dossier «\u00A0Autres apps\u00A0»."},
        {AppLanguage::de,
         "App-Reihenfolge, Ordner und Raster werden aus der Datei übernommen. Nicht auf diesem Rechner "
         "installierte Apps werden übersprungen, unbekannte Apps kommen in den Ordner „Weitere Apps“."},
        {AppLanguage::ja,
         "アプリの順序、フォルダ、グリッドはファイルから読み込まれます。このコンピューターにインストールされていない"
         "アプリはスキップされ、ファイルにないアプリは「その他のアプリ」フォルダに入ります。"},
    };
    for (const auto& [language, expected] : cases) {
        L::setLanguage(language);
        EXPECT_EQ(L::importMessage(), expected);
    }
}

TEST_F(StringTable, SystemLanguageIsResolvedAtEachLookup)
{
    // Lives inside the fixture's own locale: it saves the values the fixture set and puts those
    // back at the end of the test, before the fixture restores the machine's.
    ScopedLocale locale("", "fr_FR.UTF-8");
    L::setLanguage(AppLanguage::system);
    EXPECT_EQ(L::effectiveLanguage(), AppLanguage::fr);
    EXPECT_EQ(L::quit(), "Quitter Tilewarden");
    EXPECT_NE(L::importMessage().find("«\u00A0Autres apps\u00A0»"), std::string::npos);

    // Only the environment changes, with no call to setLanguage, so a language remembered from the
    // earlier lookup would still answer in French. $LANGUAGE wins over $LANG, and its first entry,
    // zh_TW, is passed over in favour of German: the table's Chinese does not stand in for it.
    locale.set("zh_TW:de_DE", "fr_FR.UTF-8");
    // The setting itself stays "system"; what that resolves to is a separate question, answered by
    // effectiveLanguage().
    EXPECT_EQ(L::language(), AppLanguage::system);
    EXPECT_EQ(L::quit(), "Tilewarden beenden");

    // POSIX names no language and the list is empty, so the lookup falls back to English.
    locale.set("", "POSIX");
    EXPECT_EQ(L::quit(), "Quit Tilewarden");
}

// Texts with a count take the language's plural: French counts 0 and 1 as singular,
// English and the others only 1; a count of no results is the "No Results" text.
TEST_F(StringTable, CountsTakeThePluralOfTheirLanguage)
{
    // Zero is the telling case: English says "0 apps" where French says "0 app", and a search
    // without results gives a text with no number in it. Japanese uses its one form for 3.
    const std::tuple<AppLanguage, Text, std::string> cases[] = {
        {AppLanguage::en, [] { return L::searchResults(1); }, "1 result"},
        {AppLanguage::en, [] { return L::searchResults(5); }, "5 results"},
        {AppLanguage::en, [] { return L::searchResults(0); }, "No Results"},
        {AppLanguage::en, [] { return L::folderKind(1); }, "Folder, 1 app"},
        {AppLanguage::en, [] { return L::folderKind(0); }, "Folder, 0 apps"},
        {AppLanguage::en, [] { return L::folderOpened("Games", 6); }, "Games folder, 6 apps"},
        {AppLanguage::fr, [] { return L::folderKind(0); }, "Dossier, 0 app"},
        {AppLanguage::fr, [] { return L::folderKind(2); }, "Dossier, 2 apps"},
        {AppLanguage::fr, [] { return L::searchResults(1); }, "1 résultat"},
        {AppLanguage::de, [] { return L::searchResults(1); }, "1 Ergebnis"},
        {AppLanguage::de, [] { return L::searchResults(2); }, "2 Ergebnisse"},
        {AppLanguage::es, [] { return L::folderOpened("Juegos", 1); }, "Carpeta «Juegos», 1 app"},
        {AppLanguage::ja, [] { return L::searchResults(3); }, "3 件の結果"},
    };
    for (const auto& [language, text, expected] : cases)
        EXPECT_EQ(textIn(language, text), expected) << language.rawValue() << " " << expected;
}

// Positions name the page only where there are pages to tell apart; each language puts the
// numbers where its grammar wants them, and a name is never read as a pattern.
TEST_F(StringTable, PositionsAndPagesPutTheirNumbersInPlace)
{
    // The arguments of tilePosition are the place, the number of tiles, the page and the number of
    // pages. With 3, 35, 2, 4 the page is named; with 3, 9, 1, 1 there is a single page and that
    // part is dropped. Japanese puts the total first, so pageOf(2, 4) reads 4 before 2. The folder
    // called "100%2 %1" looks like a pattern itself: filling in the count by searching the text
    // again after the name is in place would damage it.
    const std::tuple<AppLanguage, Text, std::string> cases[] = {
        {AppLanguage::en, [] { return L::tilePosition(3, 35, 2, 4); }, "3 of 35, page 2 of 4"},
        {AppLanguage::en, [] { return L::tilePosition(3, 9, 1, 1); }, "3 of 9"},
        {AppLanguage::en, [] { return L::tileDescription(L::folderKind(6), L::tilePosition(3, 9, 1, 1)); },
         "Folder, 6 apps, 3 of 9"},
        {AppLanguage::en, [] { return L::pageOf(2, 4); }, "Page 2 of 4"},
        {AppLanguage::ja, [] { return L::pageOf(2, 4); }, "4 ページ中 2 ページ目"},
        {AppLanguage::ja, [] { return L::tileDescription(L::appKind(), L::tilePosition(3, 9, 1, 1)); },
         "アプリ、9 個中 3 個目"},
        {AppLanguage::en, [] { return L::folderOpened("100%2 %1", 2); }, "100%2 %1 folder, 2 apps"},
    };
    for (const auto& [language, text, expected] : cases)
        EXPECT_EQ(textIn(language, text), expected) << language.rawValue() << " " << expected;
}
