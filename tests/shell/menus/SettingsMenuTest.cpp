/*
 * Drives the settings menu through the QMenus it builds and the dialogs it raises, then checks the
 * model, the preferences and the files on disk. A test that opens the menu calls makeModel() first
 * and makeMenu() second, since the menu is built on model(). settingsItems() then builds a new
 * QMenu from the present state and choose() runs the item with a given title, so a command goes
 * through one menu and its effect is read from the next. FakeDialogs supplies the answers of
 * panels and confirmations and logs what was shown. The interface language and the palette belong
 * to the whole process, so they outlast a single menu.
 */
#include "shell/menus/SettingsMenu.h"

#include "MenuTestSupport.h"
#include "catalog/AtomicFile.h"
#include "catalog/IconCache.h"
#include "localization/L.h"
#include "platform/linux/LoginItem.h"
#include "shell/menus/VisibilityController.h"
#include "support/ModelFixture.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QMenu>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

using menu_test::choose;
using menu_test::describe;
using menu_test::FakeDialogs;
using menu_test::find;

class SettingsMenuTest : public ModelFixture {
protected:
    // home comes from the base class, which is constructed first, so the path is ready here. The
    // autostart entry is looked up under XDG_CONFIG_HOME; pointing it below home keeps "Open at
    // Login" away from the account's real configuration.
    SettingsMenuTest()
        : configHome("XDG_CONFIG_HOME", (home / "config").string())
    {
        // Out of alphabetical order on purpose, so that sorting by name has a visible effect.
        installed = {{"/apps/Zed.desktop", "Zed", std::nullopt},
                     {"/apps/Alpha.desktop", "Alpha", std::nullopt},
                     {"/apps/Gimp.desktop", "Gimp", std::nullopt}};
    }

    // Needs makeModel() to have run. The callbacks are plain members, so a test can replace them
    // on settings afterwards; the returned reference holds until the next call, which replaces the
    // object.
    SettingsMenu& makeMenu()
    {
        settings = std::make_unique<SettingsMenu>(model(), dialogs);
        // A fixed path, so that the Exec line of the autostart entry can be compared exactly
        // whatever the test binary is called.
        settings->loginProgram = "/opt/tilewarden/bin/tilewarden";
        // Counts the calls in place of emptying the icon cache that the whole process shares; the
        // test of the default behaviour builds its own SettingsMenu without this.
        settings->removeIconImages = [this] { ++iconImageRemovals; };
        settings->toggleShortcut = [] { return ToggleShortcut::x11(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space)); };
        return *settings;
    }

    // A fresh menu each time, as every opening builds one.
    std::unique_ptr<QMenu> settingsItems()
    {
        // The caller owns the menu. In choose(*settingsItems(), …) the temporary lives to the end
        // of the full expression, so the action still exists while its command runs.
        auto menu = std::make_unique<QMenu>();
        settings->addSettingsItems(menu.get());
        return menu;
    }

    menu_test::ScopedEnv configHome;
    FakeDialogs dialogs;
    // Declared after dialogs and therefore destroyed before it, so the menu does not outlive the
    // dialogs it was handed.
    std::unique_ptr<SettingsMenu> settings;
    int iconImageRemovals = 0;
};

TEST_F(SettingsMenuTest, SettingsItemsInTheirOrderWithTheModelsChoicesChecked)
{
    makeModel();
    makeMenu();
    // In the text from describe() a star marks a checked item, brackets hold a submenu and a lone
    // dash is a separator. The comparison covers the whole menu, so an item added, moved or
    // renamed has to be changed here too.
    EXPECT_EQ(describe(*settingsItems()),
              "Grid[5 × 4 | 6 × 4 | *7 × 5 | 8 × 5 | 8 × 6 | 9 × 6]"
              " | Background[*Blue | Purple | Green]"
              " | Language[Automatic (System) | - | *English | Italiano | Español | Français | Deutsch | 中文 | 日本語]"
              " | - | Sort by Name | Reset Layout… | Export Layout… | Import Layout… | Restore Layout… | Refresh App List"
              " | - | Open at Login");
}

TEST_F(SettingsMenuTest, GridTitlesUseTheMultiplicationSign)
{
    // The two bytes are the UTF-8 form of the multiplication sign, which a plain letter x would
    // not match. The space after them also ends the escape: a hex escape takes in all hex digits
    // that follow, so "\x975" would be read as one number.
    EXPECT_EQ(SettingsMenu::gridTitle(7, 5), "7 \xC3\x97 5");
}

TEST_F(SettingsMenuTest, TheLauncherMenuAddsUpdatesVisibilityShortcutAndQuit)
{
    makeModel();
    makeMenu();
    VisibilityController visibility(preferences, queue);
    visibility.isTrayAvailable = [] { return true; };
    // The closure refers to a local of this test, so a menu may be built with it only while the
    // test body runs.
    settings->addVisibilityItems = [&](QMenu* menu) { visibility.addItems(menu, VisibilityController::Header::with); };
    settings->checkForUpdates = [] { };
    QMenu menu;
    settings->buildMenu(&menu);
    const std::string text = describe(menu);
    // Only the end is compared, as the items before it have their own test. "#" marks a section
    // header and "(off)" a disabled item: the taskbar entry is the only one switched on, so it is
    // checked but cannot be switched off.
    const std::string tail = " | - | Open at Login | - | About Tilewarden | Check for Updates… | - | #Visibility"
                             " | *Show in Taskbar(off){At least one of taskbar and system tray stays on.}"
                             " | Show in System Tray"
                             " | - | Shortcut | - | Quit Tilewarden";
    // Guards the subtraction below. The sizes are unsigned, so a text shorter than the tail would
    // wrap to a huge offset and substr would throw instead of reporting a failed comparison.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    EXPECT_EQ(find(menu, "Shortcut")->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Space));

    // Without a visibility controller the section is left out, and without an update
    // check (a build without a feed) its item.
    settings->addVisibilityItems = nullptr;
    settings->checkForUpdates = nullptr;
    QMenu bare;
    settings->buildMenu(&bare);
    EXPECT_EQ(describe(bare).find("Visibility"), std::string::npos);
    EXPECT_EQ(describe(bare).find("Update"), std::string::npos) << describe(bare);
}

TEST_F(SettingsMenuTest, MenuItemsRunTheirCommands)
{
    makeModel();
    makeMenu();
    int abouts = 0, updates = 0, hides = 0, quits = 0;
    settings->showAbout = [&] { ++abouts; };
    settings->checkForUpdates = [&] { ++updates; };
    settings->hideLauncher = [&] { ++hides; };
    settings->quit = [&] { ++quits; };
    QMenu menu;
    settings->buildMenu(&menu);
    choose(menu, "About Tilewarden");
    choose(menu, "Check for Updates…");
    choose(menu, "Shortcut");
    choose(menu, "Quit Tilewarden");
    // Shortcut is the item that has to reach hideLauncher. Comparing the four counts together also
    // catches crossed wires: a Shortcut item that ran quit would give {1, 1, 0, 2}.
    EXPECT_EQ((std::vector {abouts, updates, hides, quits}), (std::vector {1, 1, 1, 1}));
}

// About is reached from the launcher's own menu, not only from the tray, in every language.
TEST_F(SettingsMenuTest, TheLauncherMenuHasAboutInEveryLanguage)
{
    const std::pair<AppLanguage, std::string> cases[] = {
        {AppLanguage::en, "About Tilewarden"},     {AppLanguage::it, "Informazioni su Tilewarden"},
        {AppLanguage::es, "Acerca de Tilewarden"}, {AppLanguage::fr, "À propos de Tilewarden"},
        {AppLanguage::de, "Über Tilewarden"},      {AppLanguage::zh, "关于 Tilewarden"},
        {AppLanguage::ja, "Tilewarden について"},
    };
    makeModel();
    makeMenu();
    for (const auto& [language, title] : cases) {
        // Has to come before buildMenu(), because the titles are taken from the current language
        // while the menu is built.
        L::setLanguage(language);
        int abouts = 0;
        // Set anew in each round, since the closure counts into a variable that lives only for
        // that round.
        settings->showAbout = [&] { ++abouts; };
        QMenu menu;
        settings->buildMenu(&menu);
        choose(menu, title);
        EXPECT_EQ(abouts, 1) << title;
    }
    // The language is shared by the process, so it is put back for the tests that run after this
    // one.
    L::setLanguage(AppLanguage::en);
}

TEST_F(SettingsMenuTest, TheMenuSpeaksTheCurrentLanguageEachTimeItIsBuilt)
{
    struct Case {
        AppLanguage language;
        std::string expected;
    };
    // The order matters: starting from English, each round is a real change of language, and the
    // last one leaves the model and the texts in English again.
    const std::vector<Case> cases {
        {AppLanguage::de,
         "Raster | Hintergrund[*Blau | Lila | Grün] | Sprache | - | Nach Namen sortieren | Anordnung zurücksetzen…"
         " | Anordnung exportieren… | Anordnung importieren… | Anordnung wiederherstellen… | App-Liste aktualisieren | - | Beim Anmelden öffnen"},
        {AppLanguage::ja,
         "グリッド | 背景[*ブルー | パープル | グリーン] | 言語 | - | 名前順に並べ替え | レイアウトをリセット…"
         " | レイアウトを書き出す… | レイアウトを読み込む… | レイアウトを復元… | アプリ一覧を更新 | - | ログイン時に開く"},
        {AppLanguage::en,
         "Grid | Background[*Blue | Purple | Green] | Language | - | Sort by Name | Reset Layout…"
         " | Export Layout… | Import Layout… | Restore Layout… | Refresh App List | - | Open at Login"},
    };
    makeModel();
    makeMenu();
    for (const auto& c : cases) {
        // Chosen from the menu, as the user does; the next opening shows the new texts.
        choose(*settingsItems(), AppLanguage(c.language).menuName());
        auto menu = settingsItems();
        // The top level and the background names; the other submenus read the same in
        // every language.
        std::string text;
        for (QAction* action : menu->actions()) {
            text += text.empty() ? "" : " | ";
            text += action->isSeparator() ? std::string("-") : action->text().toStdString();
            // Compared with the title in the language just chosen, so the submenu is recognised in
            // every round.
            if (action->text() == QString::fromStdString(L::background()))
                text += "[" + describe(*action->menu()) + "]";
        }
        EXPECT_EQ(text, c.expected) << AppLanguage(c.language).rawValue();
        EXPECT_TRUE(find(*menu, AppLanguage(c.language).menuName())->isChecked());
    }
}

TEST_F(SettingsMenuTest, FollowingTheSystemChecksAutomaticAndNoRealLanguage)
{
    // Set before the model exists and before the switch to the system's language, so that "system"
    // resolves to French on any machine.
    menu_test::ScopedEnv languages("LANGUAGE", "fr_FR");
    makeModel();
    makeMenu();
    model().setLanguage(AppLanguage::system);
    auto menu = settingsItems();
    // The texts are French, the check mark is on "Automatic".
    EXPECT_TRUE(find(*menu, "Automatique (système)")->isChecked());
    // French is the language in effect but not the one chosen; a check mark here would hide that
    // the launcher follows the system.
    EXPECT_FALSE(find(*menu, "Français")->isChecked());
    EXPECT_NE(describe(*menu).find("*Bleu"), std::string::npos) << describe(*menu);
}

// The globe beside "Automatic (System)" is drawn in the colour of the menu's text, so that
// it shows on a light menu as on a dark one; the flags keep their size of 18 × 12.
TEST_F(SettingsMenuTest, TheLanguageMenuDrawsTheGlobeInTheMenusTextColour)
{
    makeModel();
    makeMenu();
    // The palette belongs to the application, not to this test, so it is kept here and put back at
    // the end.
    const QPalette original = QApplication::palette();
    for (const auto& [window, text] : {std::pair {QColor(Qt::white), QColor(Qt::black)},
                                       std::pair {QColor(40, 40, 40), QColor(Qt::white)}}) {
        QPalette palette = original;
        palette.setColor(QPalette::Window, window);
        palette.setColor(QPalette::Base, window);
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::WindowText, text);
        QApplication::setPalette(palette);
        // Built after setPalette(), so that the globe is drawn for the colours of this round.
        auto menu = settingsItems();
        const QIcon globe = find(*menu, "Automatic (System)")->icon();
        EXPECT_EQ(globe.availableSizes(), QList {QSize(18, 12)});
        EXPECT_EQ(find(*menu, "Deutsch")->icon().availableSizes(), QList {QSize(18, 12)});
        const QImage image = globe.pixmap(QSize(18, 12)).toImage();
        // The edges of a small drawing are blended and partly transparent, so the most opaque
        // pixel is the best witness of the colour used. The search starts at alpha 0, and a blank
        // image leaves it there.
        QColor solidest(Qt::transparent);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).alpha() > solidest.alpha())
                    solidest = image.pixelColor(x, y);
            }
        }
        // Catches a blank or very faint icon. Without it an empty image would pass the black
        // round, because Qt::transparent has a lightness of 0, the same as black text.
        EXPECT_GE(solidest.alpha(), 120) << text.name().toStdString();
        // Black has lightness 0 and white 255, so the globe must be at most 40 in the first round
        // and at least 215 in the second. A fixed mid grey of 128 would fail both.
        EXPECT_NEAR(solidest.lightness(), text.lightness(), 40) << text.name().toStdString();
    }
    QApplication::setPalette(original);
}

TEST_F(SettingsMenuTest, ChoosingAGridPresetSetsItAndMovesTheCheckMark)
{
    makeModel();
    makeMenu();
    choose(*settingsItems(), "8 × 6");
    EXPECT_EQ(std::pair(model().columns(), model().rows()), std::pair(8LL, 6LL));
    // The choice has to reach the stored preferences as well as the running model, or it would be
    // gone at the next start.
    EXPECT_EQ(preferences.integer("gridColumns"), 8);
    auto menu = settingsItems();
    EXPECT_TRUE(find(*menu, "8 × 6")->isChecked());
    EXPECT_FALSE(find(*menu, "7 × 5")->isChecked());
}

TEST_F(SettingsMenuTest, AGridThatIsNoPresetChecksNothing)
{
    // Stored before makeModel(), so that the model starts with a grid of 10 × 3, which matches
    // none of the six presets.
    preferences.setInteger("gridColumns", 10);
    preferences.setInteger("gridRows", 3);
    makeModel();
    makeMenu();
    EXPECT_EQ(describe(*find(*settingsItems(), "Grid")->menu()), "5 × 4 | 6 × 4 | 7 × 5 | 8 × 5 | 8 × 6 | 9 × 6");
}

TEST_F(SettingsMenuTest, ChoosingTheBackgroundInUseStoresItAgainWithAnEase)
{
    makeModel();
    makeMenu();
    // The model still uses blue while its stored key is gone. A menu that ignored a click on the
    // choice already in effect would leave the key missing, and the check below would fail.
    preferences.remove("backgroundTheme");
    choose(*settingsItems(), "Blue");
    EXPECT_EQ(preferences.text("backgroundTheme"), "blue");

    choose(*settingsItems(), "Green");
    EXPECT_EQ(model().background(), BackgroundTheme::green);
    EXPECT_TRUE(find(*settingsItems(), "Green")->isChecked());
}

TEST_F(SettingsMenuTest, SortAndResetWithItsConfirmation)
{
    makeModel("Zed,[Tools: Gimp],Alpha");
    makeMenu();
    choose(*settingsItems(), "Reset Layout…");
    // No answer has been set, which counts as cancelling: the question is shown and the layout
    // stays as it was. In the layout text, brackets hold a folder with its name and its apps.
    EXPECT_EQ(dialogs.shown(), (std::vector<std::string> {"confirm Reset the layout? / All folders will be removed and "
                                                          "apps sorted by name. [Reset|Cancel] (Cancel default)"}));
    EXPECT_EQ(layout(), "Zed,[Tools: Gimp],Alpha");

    dialogs.confirmAnswers = {true};
    choose(*settingsItems(), "Reset Layout…");
    // Gimp leaves its folder and takes its alphabetical place between Alpha and Zed.
    EXPECT_EQ(layout(), "Alpha,Gimp,Zed");

    // The reset has left the layout sorted, so it is put out of order again to give the sort
    // something to do.
    model().setItems(layout_text::parse("Zed,Alpha"));
    choose(*settingsItems(), "Sort by Name");
    EXPECT_EQ(layout(), "Alpha,Zed");
}

TEST_F(SettingsMenuTest, ExportWritesTheDocumentWhereTheSavePanelSays)
{
    // Chosen before the export because the file name suggested by the save panel is translated
    // too.
    L::setLanguage(AppLanguage::ja);
    makeModel("Zed,[Tools: Gimp],Alpha");
    makeMenu();
    const auto target = home / "Tilewarden Layout.json";
    { std::ofstream(target) << "old"; }
    // The target already holds "old", so the export also has to replace an existing file.
    dialogs.exportChoice = target.string();
    choose(*settingsItems(), "レイアウトを書き出す…");
    // The raw log includes the activation that comes before the panel; shown() leaves that entry
    // out.
    EXPECT_EQ(dialogs.log, (std::vector<std::string> {"activate", "save panel Tilewarden レイアウト.json"}));
    const auto written = atomic_file::read(target.string());
    ASSERT_TRUE(written);
    EXPECT_NE(written->find("\"tilewarden-layout\""), std::string::npos);

    // The written document brings the layout back.
    model().sortByName();
    // Drops the entries of the export, so that the counts and positions below concern the import
    // alone.
    dialogs.log.clear();
    dialogs.importChoice = target.string();
    dialogs.confirmAnswers = {true};
    choose(*settingsItems(), "レイアウトを読み込む…");
    EXPECT_EQ(layout(), "Zed,[Tools: Gimp],Alpha");
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0], "open panel");
    // rfind(text, 0) can match only at position 0, so a result of 0 means "starts with". The same
    // idiom is used wherever just the beginning of a text is fixed.
    EXPECT_EQ(dialogs.shown()[1].rfind("confirm " + L::importTitle() + " / " + L::importMessage(), 0), 0u);
    // Replacing the layout is not taken back by a second thought: Return keeps it.
    EXPECT_TRUE(dialogs.shown()[1].ends_with("(Cancel default)")) << dialogs.shown()[1];
}

TEST_F(SettingsMenuTest, ExportFailuresShowTheirAlertAndLeaveNoFile)
{
    makeModel("Alpha");
    makeMenu();
    // The parent folder does not exist, so the write fails. The export must report that and not
    // create the folder on its own.
    dialogs.exportChoice = (home / "missing-folder" / "layout.json").string();
    settings->exportLayout();
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[1].rfind("warning Export Failed / ", 0), 0u) << dialogs.shown()[1];
    // The wording of the reason is left open; the test asks only that some reason follows the
    // slash.
    EXPECT_GT(dialogs.shown()[1].size(), std::string("warning Export Failed / ").size());
    EXPECT_FALSE(std::filesystem::exists(home / "missing-folder"));

    // Cancelling the panel does nothing more.
    dialogs.log.clear();
    dialogs.exportChoice.reset();
    settings->exportLayout();
    EXPECT_EQ(dialogs.shown(), (std::vector<std::string> {"save panel Tilewarden Layout.json"}));
}

TEST_F(SettingsMenuTest, ImportFailuresAndCancellations)
{
    const std::string notJson = (home / "notes.json").string();
    { std::ofstream(notJson) << "just some text"; }
    const std::string missing = (home / "gone.json").string();
    const std::string pipe = (home / "pipe.json").string();
    // Nothing opens this pipe for writing, so an import that opened it for reading in the usual
    // blocking way would hang the test.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string huge = (home / "huge.json").string();
    { std::ofstream(huge) << ""; }
    // One megabyte above the limit named in the alert: 17 × 1024 × 1024 is 17,825,792 bytes.
    // resize_file sets the length without the test having to write the content.
    std::filesystem::resize_file(huge, 17 * 1024 * 1024);
    struct Case {
        std::string name;
        std::optional<std::string> file;
        bool confirmed;
        std::vector<std::string> expectedTail; // after the open panel and the confirmation
    };
    // The last case names the missing file on purpose. Reading it would raise the "No such file or
    // directory" alert, so an empty tail shows that the file is not touched until the user
    // confirms.
    const std::vector<Case> cases {
        {"not a layout", notJson, true, {"warning Import Failed / The file is not a Tilewarden layout."}},
        {"unreadable", missing, true, {"warning Import Failed / No such file or directory"}},
        {"a FIFO is not waited on", pipe, true, {"warning Import Failed / The chosen item is not a regular file."}},
        {"a huge file is not read", huge, true, {"warning Import Failed / The file is larger than 16 MB."}},
        {"confirmation cancelled: the file is not read", missing, false, {}},
    };
    makeModel("Zed,Alpha");
    makeMenu();
    const std::string before = layout();
    for (const auto& c : cases) {
        dialogs.log.clear();
        dialogs.importChoice = c.file;
        dialogs.confirmAnswers = {c.confirmed};
        settings->importLayout();
        auto shown = dialogs.shown();
        // Has to stop the test, not just report: begin() + 2 below would run past the end of a
        // shorter list. With exactly two entries the range is empty and matches the cancelled
        // case.
        ASSERT_GE(shown.size(), 2u) << c.name;
        EXPECT_EQ(shown[0], "open panel");
        EXPECT_EQ(shown[1].rfind("confirm Replace the current layout?", 0), 0u) << c.name;
        EXPECT_EQ(std::vector(shown.begin() + 2, shown.end()), c.expectedTail) << c.name;
        EXPECT_EQ(layout(), before) << c.name;
    }

    // Cancelling the open panel shows nothing else.
    dialogs.log.clear();
    dialogs.importChoice.reset();
    settings->importLayout();
    EXPECT_EQ(dialogs.shown(), (std::vector<std::string> {"open panel"}));
}

TEST_F(SettingsMenuTest, RestoreListsTheBackupsAndRestoresTheOneChosen)
{
    makeModel("Zed,[Tools: Gimp],Alpha");
    makeMenu();
    choose(*settingsItems(), "Restore Layout…");
    EXPECT_EQ(dialogs.shown(), (std::vector<std::string> {"alert Restore Layout / " + L::noBackups()}));

    choose(*settingsItems(), "Sort by Name"); // backs up "Zed,[Tools: Gimp],Alpha"
    queue.advance(60);
    model().newEmptyFolder();
    queue.advance(60);
    choose(*settingsItems(), "Sort by Name"); // backs up the layout with the new folder
    const auto backups = model().backups();
    ASSERT_EQ(backups.size(), 2u);
    // Cuts the newest backup down to a lone brace, which is not valid JSON, so that one of the two
    // is damaged and must be listed as disabled.
    std::ofstream(std::filesystem::path(store->backups().folder()) / backups[0].name / "layout.json") << "{";

    dialogs.log.clear();
    // Counted from 0, so this is the second row: the older backup, made by the first sort.
    dialogs.listChoice = 1;
    choose(*settingsItems(), "Restore Layout…");
    const auto shown = dialogs.shown();
    ASSERT_EQ(shown.size(), 1u);
    // The titles are looked up after the restore, which has put a backup of the replaced layout in
    // front. The two that were listed as 0 and 1 are therefore 1 and 2 by now, and the damaged one
    // is at 1.
    EXPECT_EQ(shown[0], "list Restore Layout / " + L::restoreMessage() + " {"
                            + SettingsMenu::backupTitle(model().backups()[1]) + "(off); "
                            + SettingsMenu::backupTitle(model().backups()[2]) + "} [Restore|Cancel]");
    EXPECT_EQ(layout(), "Zed,[Tools: Gimp],Alpha");
    // A restore can be undone like other changes, which brings back the sorted layout that begins
    // with Alpha.
    model().undo();
    EXPECT_EQ(layout().rfind("Alpha,", 0), 0u) << layout();

    // Cancelled: nothing changes.
    dialogs.listChoice.reset();
    choose(*settingsItems(), "Restore Layout…");
    EXPECT_EQ(layout().rfind("Alpha,", 0), 0u);
}

TEST_F(SettingsMenuTest, ABackupTitleSaysWhenInTheInterfaceLanguageAndWhatItHolds)
{
    const Timestamp madeAt = std::chrono::sys_days {std::chrono::year {2026} / 12 / 17} + std::chrono::hours {7};
    // The fields are the folder's name, the time, whether the backup is damaged, and the numbers
    // of apps and folders. A count of 1 also tests the singular, "1 folder".
    const LayoutBackups::Summary backup {"2026-12-17T07-00-00Z", madeAt, false, 42, 1};
    const LayoutBackups::Summary damaged {"2026-12-17T07-00-00Z-2", madeAt, true, 0, 0};
    // The title shows local time, so the zone is fixed; elsewhere the hour, and in some zones the
    // weekday, would differ. tzset() makes the C library read the changed variable.
    menu_test::ScopedEnv utc("TZ", "UTC");
    tzset();
    const struct {
        AppLanguage language;
        std::string title;
        std::string damagedTitle;
    } cases[] = {
        {AppLanguage::en, "Thursday, December 17, 2026 7:00 AM \u2014 42 apps, 1 folder",
         "Thursday, December 17, 2026 7:00 AM \u2014 damaged"},
        {AppLanguage::de, "Donnerstag, 17. Dezember 2026 07:00 \u2014 42 Apps, 1 Ordner",
         "Donnerstag, 17. Dezember 2026 07:00 \u2014 beschädigt"},
    };
    for (const auto& c : cases) {
        L::setLanguage(c.language);
        // backupTitle() is static and works from the summary alone, so this test needs neither a
        // model nor a menu. The damaged summary must give no counts, only the word for its state.
        EXPECT_EQ(SettingsMenu::backupTitle(backup), c.title);
        EXPECT_EQ(SettingsMenu::backupTitle(damaged), c.damagedTitle);
    }
    L::setLanguage(AppLanguage::en);
}

TEST_F(SettingsMenuTest, RefreshEmptiesTheIconImagesEachTimeButRunsOneScan)
{
    makeModel("Alpha");
    makeMenu();
    choose(*settingsItems(), "Refresh App List");
    choose(*settingsItems(), "Refresh App List");
    EXPECT_EQ(iconImageRemovals, 2);
    // The images are emptied at once on each choice, but the scan waits in the runner. The first
    // one is still pending when the second is asked for, so one scan serves both.
    EXPECT_EQ(runner.pendingCount(), 1u);
}

TEST_F(SettingsMenuTest, RefreshEmptiesTheProcessIconCacheByDefault)
{
    makeModel("Alpha");
    auto& cache = IconCache<QIcon>::shared();
    cache.setFetch([](const std::string&) { return QIcon(); });
    cache.icon("/apps/Alpha.desktop");
    ASSERT_EQ(cache.imageCount(), 1u);
    SettingsMenu plain(model(), dialogs);
    plain.refresh();
    EXPECT_EQ(cache.imageCount(), 0u);
    // The cache is shared by the process, so the test's own fetch is taken out again.
    cache.setFetch(nullptr);
}

TEST_F(SettingsMenuTest, OpenAtLoginFollowsTheAutostartEntry)
{
    makeModel();
    makeMenu();
    EXPECT_FALSE(find(*settingsItems(), "Open at Login")->isChecked());

    choose(*settingsItems(), "Open at Login");
    const auto entry = atomic_file::read(login_item::autostartPath());
    ASSERT_TRUE(entry);
    // The newline is part of the comparison: nothing may follow the program's path, neither
    // arguments nor quotes.
    EXPECT_NE(entry->find("Exec=/opt/tilewarden/bin/tilewarden\n"), std::string::npos);
    EXPECT_TRUE(find(*settingsItems(), "Open at Login")->isChecked());

    choose(*settingsItems(), "Open at Login");
    // Switching off deletes the entry instead of leaving a disabled one behind, and the check mark
    // follows the file.
    EXPECT_FALSE(std::filesystem::exists(login_item::autostartPath()));
    EXPECT_FALSE(find(*settingsItems(), "Open at Login")->isChecked());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(SettingsMenuTest, OpenAtLoginBeepsWhenTheEntryCannotBeWritten)
{
    makeModel();
    makeMenu();
    // A file where the configuration folder should be.
    { std::ofstream(home / "config") << "in the way"; }
    choose(*settingsItems(), "Open at Login");
    // The path below home/config cannot be created while a plain file has that name. The failure
    // is answered with a beep alone, with no alert.
    EXPECT_EQ(dialogs.shown(), (std::vector<std::string> {"beep"}));
}

} // namespace
