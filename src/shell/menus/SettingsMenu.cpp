/*
 * Builds the settings and launcher menus from the model's present state and carries out their
 * commands. Items are closures that call the model directly or, where a question or a file is
 * involved, one of the command methods, which talk to the user through the dialog presenter. Check
 * marks are computed while a menu is built and not updated later, so a menu has to be rebuilt to
 * show a change. Failures come back as Error values and end in showError(), except for the login
 * entry, which only beeps.
 */
#include "shell/menus/SettingsMenu.h"

#include "catalog/AtomicFile.h"
#include "localization/L.h"
#include "model/GridPresets.h"
#include "model/LauncherModel.h"
#include "platform/AnimationCurve.h"
#include "platform/linux/LoginItem.h"
#include "shell/menus/ClosureMenuItem.h"
#include "shell/menus/DialogPresenter.h"
#include "shell/menus/ToggleShortcutItems.h"
#include "shell/startup/AppIcons.h"
#include "shell/startup/QtTranslation.h"
#include "views/FlagPicture.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QIcon>
#include <QMenu>

#include <array>

namespace {

QString text(std::string_view utf8)
{
    // The length is passed explicitly because a string_view need not end in a null character.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A checkable closure item showing `checked`; the state is the model's, not the item's.
ClosureMenuItem* checkItem(QMenu* menu, const std::string& title, bool checked, std::function<void()> handler)
{
    // The menu is the item's parent and deletes it, so the items of a menu on the stack vanish
    // with it.
    auto* item = new ClosureMenuItem(text(title), std::move(handler), menu);
    item->setCheckable(true);
    item->setChecked(checked);
    menu->addAction(item);
    return item;
}

ClosureMenuItem* plainItem(QMenu* menu, const std::string& title, std::function<void()> handler)
{
    auto* item = new ClosureMenuItem(text(title), std::move(handler), menu);
    menu->addAction(item);
    return item;
}

// The texts of the background themes live here, not in the string table.
struct ThemeNames {
    BackgroundTheme theme;
    std::array<std::string_view, 7> names; // en, it, es, fr, de, zh, ja
};

// Each row must fill all seven columns in the order given above: a shorter row compiles and leaves
// empty names, and a swapped one shows the wrong language.
constexpr std::array<ThemeNames, 3> themeNames {{
    {BackgroundTheme::blue, {"Blue", "Blu", "Azul", "Bleu", "Blau", "蓝色", "ブルー"}},
    {BackgroundTheme::purple, {"Purple", "Viola", "Morado", "Violet", "Lila", "紫色", "パープル"}},
    {BackgroundTheme::green, {"Green", "Verde", "Verde", "Vert", "Grün", "绿色", "グリーン"}},
}};

} // namespace

// Needs a running QCoreApplication, from which the path of the executable is read. Model and
// presenter are held by reference and must outlive this object.
SettingsMenu::SettingsMenu(LauncherModel& model, DialogPresenter& dialogs)
    : removeIconImages(app_icons::removeImages)
    , loginProgram(QCoreApplication::applicationFilePath().toStdString())
    , m_model(model)
    , m_dialogs(dialogs)
{
}

std::string SettingsMenu::gridTitle(long long columns, long long rows)
{
    return std::to_string(columns) + " \u00D7 " + std::to_string(rows);
}

std::string SettingsMenu::themeName(BackgroundTheme theme, AppLanguage language)
{
    // `selectable` is en, it, es, fr, de, zh, ja: the order of the table's columns.
    std::size_t column = 0;
    // German is the fifth selectable language, so `column` becomes 4 and the blue theme reads
    // "Blau". A language not in the list, such as the system setting, leaves 0 and gives the
    // English name.
    for (std::size_t i = 0; i < AppLanguage::selectable.size(); ++i) {
        if (AppLanguage::selectable[i] == language)
            column = i;
    }
    for (const auto& entry : themeNames) {
        if (entry.theme == theme)
            return std::string(entry.names[column]);
    }
    // A theme without a row in the table still gets a title, its raw value.
    return std::string(rawValue(theme));
}

void SettingsMenu::addSettingsItems(QMenu* to)
{
    QMenu* grid = to->addMenu(text(L::grid()));
    // When the model's grid matches no preset, no entry is checked.
    for (const auto& [columns, rows] : gridPresets) {
        const bool current = m_model.columns() == columns && m_model.rows() == rows;
        checkItem(grid, gridTitle(columns, rows), current,
                  [&model = m_model, columns, rows] { model.setGrid(columns, rows); });
    }

    QMenu* background = to->addMenu(text(L::background()));
    // Theme names need a concrete language, so the effective one is used rather than the model's
    // setting, which may be "system".
    const AppLanguage effective = L::effectiveLanguage();
    for (const BackgroundTheme theme : allBackgroundThemes) {
        checkItem(background, themeName(theme, effective), m_model.background() == theme, [&model = m_model, theme] {
            // Assigned also when already in use, so that it is stored again.
            model.withAnimation(AnimationCurve::easeInOut(0.3), [&] { model.setBackground(theme); });
        });
    }

    QMenu* languages = to->addMenu(text(L::languageLabel()));
    const qreal dpr = to->devicePixelRatioF();
    // Unlike the theme names, this list includes the system entry, which is set apart from the
    // real languages by a separator.
    for (const AppLanguage::Case language : AppLanguage::allCases) {
        ClosureMenuItem* item = checkItem(languages, AppLanguage(language).menuName(), m_model.language() == language,
                                          [&model = m_model, language] { model.setLanguage(language); });
        item->setIcon(QIcon(FlagPicture::menuFlag(language, languages->palette().color(QPalette::Text), dpr)));
        if (language == AppLanguage::system)
            languages->addSeparator();
    }

    to->addSeparator();
    plainItem(to, L::sortByName(), [&model = m_model] { model.sortByName(); });
    plainItem(to, L::resetLayout(), [this] { confirmReset(); });
    plainItem(to, L::exportLayout(), [this] { exportLayout(); });
    plainItem(to, L::importLayout(), [this] { importLayout(); });
    plainItem(to, L::restoreLayout(), [this] { restoreLayout(); });
    plainItem(to, L::rescan(), [this] { refresh(); });
    to->addSeparator();
    // Read from the login entry itself at each build, so the mark also follows a change made
    // outside this program.
    checkItem(to, L::openAtLogin(), login_item::isEnabled(), [this] { toggleOpenAtLogin(); });
}

void SettingsMenu::buildMenu(QMenu* menu)
{
    addSettingsItems(menu);
    menu->addSeparator();
    // `showAbout` is tested when the item is chosen, so the item appears even while the closure is
    // empty. `checkForUpdates` is tested during the build, and decides whether its item exists at
    // all.
    plainItem(menu, L::about(), [this] {
        if (showAbout)
            showAbout();
    });
    // A build without an update feed has nothing to check and offers no check.
    if (checkForUpdates)
        plainItem(menu, L::checkForUpdates(), [this] { checkForUpdates(); });
    if (addVisibilityItems) {
        menu->addSeparator();
        addVisibilityItems(menu);
        menu->addSeparator();
    }
    // Asked once per build, so the key shown and the offer to add it come from the same answer.
    const ToggleShortcut shortcut = toggleShortcut ? toggleShortcut() : ToggleShortcut {};
    toggle_shortcut_items::append(
        menu, shortcut,
        [this] {
            if (hideLauncher)
                hideLauncher();
        },
        shortcut.canAddToDesktop ? addDesktopShortcut : std::function<void()> {});
    menu->addSeparator();
    plainItem(menu, L::quit(), [this] {
        if (quit)
            quit();
    });
}

void SettingsMenu::showMenu(QWidget* parent, std::optional<QPoint> globalPosition)
{
    // exec() blocks until the menu closes; the menu and the closures that captured `this` are
    // destroyed on return.
    QMenu menu(parent);
    buildMenu(&menu);
    menu.exec(globalPosition.value_or(QCursor::pos()));
}

void SettingsMenu::confirmReset()
{
    m_dialogs.activate();
    const bool confirmed = m_dialogs.confirm({
        .message = L::resetTitle(),
        .informative = L::resetMessage(),
        .confirmButton = L::reset(),
        .cancelButton = L::cancel(),
        .destructive = true,
    });
    if (confirmed)
        m_model.resetLayout();
}

void SettingsMenu::exportLayout()
{
    m_dialogs.activate();
    const auto path = m_dialogs.chooseExportFile(L::exportFileName());
    if (!path)
        return;
    // Fetched only after a file was chosen, so a cancelled dialog costs no export, and the
    // document holds the layout as it is at that moment.
    const auto document = m_model.exportLayoutData();
    if (!document) {
        showError(L::exportFailed(), document.error());
        return;
    }
    // An existing file is replaced only by a complete new one.
    if (const auto written = atomic_file::write(*path, *document); !written)
        showError(L::exportFailed(), written.error());
}

void SettingsMenu::importLayout()
{
    m_dialogs.activate();
    const auto path = m_dialogs.chooseImportFile();
    if (!path)
        return;
    // Asked after the file is picked but before it is read: cancelling either dialog leaves the
    // layout alone, and an unreadable file is reported only after consent.
    const bool confirmed = m_dialogs.confirm({
        .message = L::importTitle(),
        .informative = L::importMessage(),
        .confirmButton = L::importButton(),
        .cancelButton = L::cancel(),
        .destructive = true,
    });
    if (!confirmed)
        return;
    // Reading and importing fail separately under the same title; a file that cannot be read never
    // reaches the model.
    const auto bytes = LauncherModel::readLayoutDocument(*path);
    if (!bytes) {
        showError(L::importFailed(), bytes.error());
        return;
    }
    if (const auto imported = m_model.importLayout(*bytes); !imported)
        showError(L::importFailed(), imported.error());
}

void SettingsMenu::restoreLayout()
{
    m_dialogs.activate();
    // This one list supplies both the entries and the later lookup. Fetching it again after the
    // dialog could shift the indexes if a backup were added meanwhile.
    const auto backups = m_model.backups();
    if (backups.empty()) {
        m_dialogs.alert(DialogPresenter::AlertStyle::informational, L::restoreTitle(), L::noBackups());
        return;
    }
    DialogPresenter::ListChoice choice {
        .title = L::restoreTitle(),
        .message = L::restoreMessage(),
        .entries = {},
        .confirmButton = L::restoreButton(),
        .cancelButton = L::cancel(),
    };
    // Damaged backups are listed but disabled, which keeps entry i and backup i the same. Skipping
    // them would make the chosen index point to another backup.
    for (const auto& backup : backups)
        choice.entries.push_back({backupTitle(backup), !backup.damaged});
    const auto chosen = m_dialogs.chooseFromList(choice);
    // The bound is checked because the index comes from whichever presenter is plugged in.
    if (!chosen || *chosen >= backups.size())
        return;
    if (const auto restored = m_model.restoreBackup(backups[*chosen].name); !restored)
        showError(L::restoreFailed(), restored.error());
}

std::string SettingsMenu::backupTitle(const LayoutBackups::Summary& backup)
{
    // The effective language may have no framework code; dates then follow the English locale.
    const auto code = L::effectiveLanguage().frameworkCode();
    const QLocale locale = QtTranslation::localeFor(code.value_or("en"));
    // QDateTime takes whole seconds since the epoch, so finer parts of the time are dropped before
    // the conversion to local time.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(backup.madeAt.time_since_epoch());
    const QDateTime madeAt = QDateTime::fromSecsSinceEpoch(seconds.count()).toLocalTime();
    const QString when = locale.toString(madeAt.date(), QLocale::LongFormat) + QStringLiteral(" ")
        + locale.toString(madeAt.time(), QLocale::ShortFormat);
    const std::string contents = backup.damaged ? L::backupDamagedMark()
                                                : L::backupContents(backup.appCount, backup.folderCount);
    return when.toStdString() + " \u2014 " + contents;
}

void SettingsMenu::refresh()
{
    // The images go before the model refreshes, so that icons requested afterwards are fetched
    // anew instead of coming from the cache.
    if (removeIconImages)
        removeIconImages();
    m_model.refreshApps();
}

void SettingsMenu::toggleOpenAtLogin()
{
    // The item's check mark plays no part: the toggle acts on the login entry, and a failure is
    // only heard.
    if (!login_item::toggle(loginProgram))
        m_dialogs.beep();
}

void SettingsMenu::showError(std::string_view title, const Error& error)
{
    m_dialogs.alert(DialogPresenter::AlertStyle::warning, std::string(title), error.description);
}
