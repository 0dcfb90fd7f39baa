#include "model/LauncherModel.h"

#include "catalog/BackgroundRunner.h"
#include "catalog/LayoutReconciler.h"
#include "catalog/LayoutStore.h"
#include "localization/L.h"
#include "model/GridBounds.h"
#include "model/SearchIndex.h"
#include "platform/Clock.h"
#include "platform/MainQueue.h"
#include "platform/PreferencesStore.h"

#include <algorithm>

namespace {

constexpr long long defaultColumns = 7;
constexpr long long defaultRows = 5;

// Grid settings below 1 cannot come from the program itself; fall back to the default.
// Others are brought within the grid's bounds by `bounded`.
long long gridSetting(const PreferencesStore& preferences, std::string_view key, long long fallback,
                      long long (*bounded)(long long))
{
    const auto value = preferences.integer(key);
    return value && *value >= 1 ? bounded(*value) : fallback;
}

LauncherModel::AppMap appMap(const std::vector<AppInfo>& scan)
{
    LauncherModel::AppMap map;
    map.reserve(scan.size());
    for (const auto& app : scan)
        map.try_emplace(app.path, app); // the first record of a path wins
    return map;
}

} // namespace

LauncherModel::LauncherModel(LauncherModelEnvironment environment)
    : m_env(std::move(environment))
{
    m_tracker.setWillChange([this] { notifyWillChange(ModelProperty::trackerLocation); });
    m_language = L::language();
    m_missingApps = m_env.layoutStore.loadMissingApps();
    m_columns = gridSetting(m_env.preferences, "gridColumns", defaultColumns, grid_bounds::columns);
    m_rows = gridSetting(m_env.preferences, "gridRows", defaultRows, grid_bounds::rows);
    const auto theme = m_env.preferences.text("backgroundTheme");
    m_background = theme ? backgroundThemeFrom(*theme).value_or(BackgroundTheme::blue) : BackgroundTheme::blue;
    m_items = m_env.layoutStore.loadLayout();
    if (m_env.scan)
        applyScan(m_env.scan());
}

LauncherModel::~LauncherModel() = default;

// --- observation ---------------------------------------------------------------------

void LauncherModel::addObserver(LauncherModelObserver* observer)
{
    if (observer != nullptr && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void LauncherModel::removeObserver(LauncherModelObserver* observer)
{
    std::erase(m_observers, observer);
}

void LauncherModel::notifyWillChange(ModelProperty property)
{
    for (auto* observer : m_observers)
        observer->modelWillChange(property);
}

void LauncherModel::withAnimation(const AnimationCurve& curve, const std::function<void()>& changes)
{
    const auto outer = m_transaction;
    m_transaction = curve;
    changes();
    m_transaction = outer;
}

template <class T>
void LauncherModel::assign(ModelProperty property, T& field, T value)
{
    notifyWillChange(property);
    field = std::move(value);
}

// --- setters and their post-assignment hooks --------------------------------------------

void LauncherModel::setItems(Layout items) { assign(ModelProperty::items, m_items, std::move(items)); }
void LauncherModel::setPage(long long page) { assign(ModelProperty::page, m_page, page); }
void LauncherModel::setScrollOffset(double offset) { assign(ModelProperty::scrollOffset, m_scrollOffset, offset); }

void LauncherModel::setSearchText(std::string text)
{
    std::string old = m_searchText;
    assign(ModelProperty::searchText, m_searchText, std::move(text));
    searchChanged(old);
}

void LauncherModel::setOpenFolderID(std::optional<Uuid> id) { assign(ModelProperty::openFolderID, m_openFolderID, id); }
void LauncherModel::setFolderPage(long long page) { assign(ModelProperty::folderPage, m_folderPage, page); }
void LauncherModel::setFolderScrollOffset(double offset)
{
    assign(ModelProperty::folderScrollOffset, m_folderScrollOffset, offset);
}
void LauncherModel::setDrag(std::optional<DragInfo> drag) { assign(ModelProperty::drag, m_drag, std::move(drag)); }
void LauncherModel::setMergeTargetID(std::optional<std::string> id)
{
    assign(ModelProperty::mergeTargetID, m_mergeTargetID, std::move(id));
}
void LauncherModel::setPressedID(std::optional<std::string> id) { assign(ModelProperty::pressedID, m_pressedID, std::move(id)); }
void LauncherModel::setPresented(bool presented) { assign(ModelProperty::presented, m_presented, presented); }
void LauncherModel::setFocusSearchToken(long long token) { assign(ModelProperty::focusSearchToken, m_focusSearchToken, token); }
void LauncherModel::setSize(Size size) { assign(ModelProperty::size, m_size, size); }

void LauncherModel::setColumns(long long columns)
{
    assign(ModelProperty::columns, m_columns, grid_bounds::columns(columns));
    m_env.preferences.setInteger("gridColumns", m_columns);
    clampPage();
}

void LauncherModel::setRows(long long rows)
{
    assign(ModelProperty::rows, m_rows, grid_bounds::rows(rows));
    m_env.preferences.setInteger("gridRows", m_rows);
    clampPage();
}

void LauncherModel::setBackground(BackgroundTheme background)
{
    assign(ModelProperty::background, m_background, background);
    m_env.preferences.setText("backgroundTheme", rawValue(background));
}

void LauncherModel::setLanguage(AppLanguage language)
{
    assign(ModelProperty::language, m_language, language);
    L::switchLanguage(language, m_env.preferences);
}

// --- refresh cycle ------------------------------------------------------------------------

void LauncherModel::applyScan(const std::vector<AppInfo>& scan)
{
    if (m_drag) {
        m_deferredScan = scan;
        return;
    }
    AppMap scanned = appMap(scan);
    if (scanned != m_apps) {
        if (m_env.syncIcons)
            m_env.syncIcons(scan);
        assign(ModelProperty::apps, m_apps, std::move(scanned));
        ++m_appsGeneration;
    }
    const Layout reconciled = LayoutReconciler::reconcile(m_items, scan, std::nullopt);
    auto restored = LayoutReconciler::restoreReturning(m_items, reconciled, m_missingApps, m_env.clock.now());
    if (restored.missing != m_missingApps) {
        m_missingApps = std::move(restored.missing);
        saveMissingApps(m_missingApps);
    }
    // Byte for byte: a path the scan now spells in another Unicode normal form is
    // canonically the same item, but only the installed spelling names the file.
    if (!sameSpelling(restored.items, m_items)) {
        setItems(std::move(restored.items));
        save();
    }
    clampPage();
}

void LauncherModel::refreshApps()
{
    if (m_scanning)
        return;
    m_scanning = true;
    std::weak_ptr<int> alive = m_lifetime;
    m_env.backgroundRunner.runScan(m_env.scan, [this, alive](std::vector<AppInfo> result) {
        if (alive.expired())
            return;
        m_scanning = false;
        applyScan(result);
    });
}

void LauncherModel::willShow()
{
    cancelGesture();
    setMergeTargetID(std::nullopt);
    setPressedID(std::nullopt);
    setOpenFolderID(std::nullopt);
    setSearchText({});
    setScrollOffset(0);
    clampPage();
    refreshApps();
}

void LauncherModel::save()
{
    m_env.layoutStore.save(m_items);
}

void LauncherModel::saveMissingApps(const LayoutReconciler::MissingApps& missing)
{
    m_env.layoutStore.saveMissingApps(missing);
}

WorkItemHandle LauncherModel::submitGuarded(double seconds, std::function<void()> work)
{
    std::weak_ptr<int> alive = m_lifetime;
    return m_env.mainQueue.submit(
        [alive, work = std::move(work)] {
            if (!alive.expired())
                work();
        },
        seconds);
}
