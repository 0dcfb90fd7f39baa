/*
 * Implements the model's setters and its refresh cycle, in which a scan of installed applications
 * is merged into the saved layout. A setter opens an Operation on m_delivery, announces the
 * property with willChange and only then writes the value, so observers hear of nested changes as
 * one step. A scan arrives from the constructor or, through refreshApps, from the background
 * runner, and applyScan reconciles it with the layout and the memory of vanished applications.
 * Callbacks that run later hold m_lifetime weakly and do nothing once the model is gone.
 */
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

namespace {

AppMap appMap(const std::vector<AppInfo>& scan)
{
    AppMap map;
    map.reserve(scan.size());
    for (const auto& app : scan)
        map.try_emplace(app.path, app); // the first record of a path wins
    return map;
}

} // namespace

// m_env is declared before m_settings and m_dragSession, so it is already initialised when their
// initialisers read it.
LauncherModel::LauncherModel(LauncherModelEnvironment environment)
    : m_env(std::move(environment))
    , m_settings(LauncherSettings::read(m_env.preferences, L::language()))
    , m_dragSession(*this, m_env.mainQueue)
{
    // m_preferencesSaves is the last member declared, so it is destroyed before the state that
    // saveFinished() writes to.
    m_preferencesSaves = m_env.preferences.observeSaves(
        [this](std::optional<SaveFailure> failure) { saveFinished(StoredFile::preferences, failure); });
    // Both loads must precede applyScan(), which compares the scan with them. Without a scan
    // function the loaded layout stays as it is and the application map stays empty.
    m_layout.missingApps = m_env.layoutStore.loadMissingApps();
    m_layout.items = m_env.layoutStore.loadLayout();
    if (m_env.scan)
        applyScan(m_env.scan());
}

LauncherModel::~LauncherModel() = default;

// --- observation ---------------------------------------------------------------------

void LauncherModel::withAnimation(const AnimationCurve& curve, const std::function<void()>& changes)
{
    m_delivery.withAnimation(curve, changes);
}

// There is no comparison with the old value: assigning an equal one is announced too. Callers that
// care, such as applyScan(), compare first.
template <class T>
void LauncherModel::assign(ModelProperty property, T& field, T value)
{
    // Also an operation of its own, so that a setter called from outside is delivered.
    const Operation operation(m_delivery, "set");
    // Must come before the assignment, while the field still holds its old value.
    m_delivery.willChange(property);
    field = std::move(value);
}

// --- setters and their post-assignment hooks --------------------------------------------

void LauncherModel::setItems(Layout items) { assign(ModelProperty::items, m_layout.items, std::move(items)); }

void LauncherModel::setPage(long long page)
{
    // The value lives inside the pager, so there is no field to hand to assign(); the same order
    // of operation, announcement and change is spelled out here.
    const Operation operation(m_delivery, "setPage");
    m_delivery.willChange(ModelProperty::page);
    m_gridPager.setPage(page);
}

void LauncherModel::setScrollOffset(double offset)
{
    const Operation operation(m_delivery, "setScrollOffset");
    m_delivery.willChange(ModelProperty::scrollOffset);
    m_gridPager.setOffset(offset);
}

void LauncherModel::setSearchText(std::string text)
{
    const Operation operation(m_delivery, "setSearchText");
    // Read before setText() replaces the text, because searchChanged() needs the state from before
    // the change.
    const bool wasSearching = m_search.isSearching();
    // Typing takes the ring away; Down puts it on the first result.
    if (text != m_search.text())
        setFocusedID(std::nullopt);
    m_delivery.willChange(ModelProperty::searchText);
    m_search.setText(std::move(text));
    searchChanged(wasSearching);
}

void LauncherModel::setOpenFolderID(std::optional<Uuid> id) { assign(ModelProperty::openFolderID, m_openFolderID, id); }

void LauncherModel::setFolderPage(long long page)
{
    const Operation operation(m_delivery, "setFolderPage");
    m_delivery.willChange(ModelProperty::folderPage);
    m_folderPager.setPage(page);
}

void LauncherModel::setFolderScrollOffset(double offset)
{
    const Operation operation(m_delivery, "setFolderScrollOffset");
    m_delivery.willChange(ModelProperty::folderScrollOffset);
    m_folderPager.setOffset(offset);
}

void LauncherModel::setDrag(std::optional<DragInfo> drag) { assign(ModelProperty::drag, m_drag, std::move(drag)); }
void LauncherModel::setMergeTargetID(std::optional<std::string> id)
{
    assign(ModelProperty::mergeTargetID, m_mergeTargetID, std::move(id));
}
void LauncherModel::setPressedID(std::optional<std::string> id) { assign(ModelProperty::pressedID, m_pressedID, std::move(id)); }
void LauncherModel::setFocusedID(std::optional<std::string> id) { assign(ModelProperty::focusedID, m_focusedID, std::move(id)); }
void LauncherModel::setPresented(bool presented) { assign(ModelProperty::presented, m_presented, presented); }
void LauncherModel::setSize(Size size) { assign(ModelProperty::size, m_size, size); }

void LauncherModel::setTrackerLocation(Point location)
{
    const Operation operation(m_delivery, "setTrackerLocation");
    m_delivery.willChange(ModelProperty::trackerLocation);
    m_tracker.setLocation(location);
}

void LauncherModel::setColumns(long long columns)
{
    // The outer operation spans the assignment, the store and the clamping, so observers don't see
    // the new column count with a page that no longer exists.
    const Operation operation(m_delivery, "setColumns");
    assign(ModelProperty::columns, m_settings.columns, grid_bounds::columns(columns));
    m_settings.storeColumns(m_env.preferences);
    // More columns can mean fewer pages, which may leave the current page past the end.
    clampPage();
}

void LauncherModel::setRows(long long rows)
{
    const Operation operation(m_delivery, "setRows");
    assign(ModelProperty::rows, m_settings.rows, grid_bounds::rows(rows));
    m_settings.storeRows(m_env.preferences);
    clampPage();
}

void LauncherModel::setBackground(BackgroundTheme background)
{
    const Operation operation(m_delivery, "setBackground");
    assign(ModelProperty::background, m_settings.background, background);
    m_settings.storeBackground(m_env.preferences);
}

void LauncherModel::setLanguage(AppLanguage language)
{
    const Operation operation(m_delivery, "setLanguage");
    assign(ModelProperty::language, m_settings.language, language);
    L::switchLanguage(language, m_env.preferences);
}

// --- refresh cycle ------------------------------------------------------------------------

void LauncherModel::applyScan(const std::vector<AppInfo>& scan)
{
    const Operation operation(m_delivery, "applyScan");
    if (m_drag) {
        // The layout must not change under a drag. A later scan overwrites one already held back,
        // so only the newest is applied when the drag ends.
        m_deferredScan = scan;
        return;
    }
    AppMap scanned = appMap(scan);
    if (scanned != m_layout.apps) {
        if (m_env.syncIcons)
            m_env.syncIcons(scan);
        assign(ModelProperty::apps, m_layout.apps, std::move(scanned));
        // Grows only when the map really differs, so an unchanged scan leaves the generation
        // alone.
        ++m_layout.appsGeneration;
    }
    // Runs even when the map is unchanged, since the layout can still disagree with it: at
    // start-up an empty scan equals the empty map while the loaded layout may hold items.
    const Layout reconciled = LayoutReconciler::reconcile(m_layout.items, scan, std::nullopt);
    auto restored = LayoutReconciler::restoreReturning(m_layout.items, reconciled, m_layout.missingApps,
                                                       m_env.clock.now());
    // Kept in a variable because the move below empties restored.missing, and the answer is needed
    // again after the layout is saved.
    const bool memoryChanged = restored.missing != m_layout.missingApps;
    if (memoryChanged)
        m_layout.missingApps = std::move(restored.missing);
    // Byte for byte: a path the scan now spells in another Unicode normal form is
    // canonically the same item, but only the installed spelling names the file.
    if (!sameSpelling(restored.items, m_layout.items)) {
        setItems(std::move(restored.items));
        save();
    }
    // After save(), since the memory may be written only once the layout it belongs to is safe.
    if (memoryChanged)
        saveMissingApps();
    clampPage();
}

void LauncherModel::refreshApps()
{
    // A request made while a scan runs is dropped, not queued.
    if (m_scanning)
        return;
    // Set before the runner is called: if it delivered its result at once, setting the flag
    // afterwards would leave it true and block later refreshes.
    m_scanning = true;
    std::weak_ptr<int> alive = m_lifetime;
    m_env.backgroundRunner.runScan(m_env.scan, [this, alive](std::vector<AppInfo> result) {
        if (alive.expired())
            return;
        // Cleared before applyScan(), so a result held back by a drag doesn't keep new scans from
        // starting.
        m_scanning = false;
        applyScan(result);
    });
}

void LauncherModel::willShow()
{
    const Operation operation(m_delivery, "willShow");
    // Comes first because it ends a drag left over and applies the scan held back by it;
    // refreshApps() below then starts from a settled state.
    cancelGesture();
    setMergeTargetID(std::nullopt);
    setPressedID(std::nullopt);
    // Needed although setSearchText() also clears the ring: it does so only when the text changes,
    // and the search may already be empty.
    setFocusedID(std::nullopt);
    setOpenFolderID(std::nullopt);
    setSearchText({});
    setScrollOffset(0);
    // After the search is cleared, because the page count depends on the items displayed. The page
    // is only clamped here, not set back to the first.
    clampPage();
    refreshApps();
}

WorkItemHandle LauncherModel::submitGuarded(double seconds, std::function<void()> work)
{
    std::weak_ptr<int> alive = m_lifetime;
    return m_env.mainQueue.submit(
        [this, alive, work = std::move(work)] {
            // Must precede the Operation, which already uses a member of the model. The operation
            // is opened when the timer fires, not when the work is submitted, so it covers just
            // the delayed changes.
            if (alive.expired())
                return;
            const Operation operation(m_delivery, "delayed");
            work();
        },
        seconds);
}
