#pragma once

#include "catalog/AppInfo.h"
#include "catalog/BackgroundTheme.h"
#include "catalog/Expected.h"
#include "catalog/LaunchItem.h"
#include "catalog/MissingApp.h"
#include "localization/AppLanguage.h"
#include "model/DisplayedItems.h"
#include "model/DragInfo.h"
#include "model/DragTracker.h"
#include "model/FolderMetrics.h"
#include "model/Geometry.h"
#include "model/GridMetrics.h"
#include "model/Hit.h"
#include "model/LauncherModelEnvironment.h"
#include "model/LauncherModelObserver.h"
#include "model/PointerGesture.h"
#include "model/ScrollEvent.h"
#include "model/VisibleEntry.h"
#include "platform/AnimationCurve.h"
#include "platform/WorkItem.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class SearchIndex;
class WindowControlling;

// The launcher's state and every operation on it. One instance lives for the whole
// run, on the main thread; views observe it and send it all pointer input.
class LauncherModel {
public:
    using AppMap = std::unordered_map<std::string, AppInfo>;

    // The results of the last query, as positions in the index they came from.
    struct SearchCache {
        std::string query;
        long long generation = 0;
        std::shared_ptr<const SearchIndex> index;
        std::vector<std::uint32_t> picks;
    };

    static constexpr std::array<std::pair<long long, long long>, 6> gridPresets {
        {{5, 4}, {6, 4}, {7, 5}, {8, 5}, {8, 6}, {9, 6}}};

    // Reads the settings, the saved layout and the memory of vanished applications,
    // then scans synchronously and applies the scan.
    explicit LauncherModel(LauncherModelEnvironment environment);
    ~LauncherModel();
    LauncherModel(const LauncherModel&) = delete;
    LauncherModel& operator=(const LauncherModel&) = delete;

    // --- observation -------------------------------------------------------------
    void addObserver(LauncherModelObserver* observer);
    void removeObserver(LauncherModelObserver* observer);
    // The animation of the change being made, if it is made inside withAnimation().
    const std::optional<AnimationCurve>& transaction() const { return m_transaction; }
    void withAnimation(const AnimationCurve& curve, const std::function<void()>& changes);

    // --- observable state ----------------------------------------------------------
    const Layout& items() const { return m_items; }
    const AppMap& apps() const { return m_apps; }
    long long page() const { return m_page; }
    double scrollOffset() const { return m_scrollOffset; }
    const std::string& searchText() const { return m_searchText; }
    const std::optional<Uuid>& openFolderID() const { return m_openFolderID; }
    long long folderPage() const { return m_folderPage; }
    double folderScrollOffset() const { return m_folderScrollOffset; }
    const std::optional<DragInfo>& drag() const { return m_drag; }
    const std::optional<std::string>& mergeTargetID() const { return m_mergeTargetID; }
    const std::optional<std::string>& pressedID() const { return m_pressedID; }
    bool presented() const { return m_presented; }
    long long focusSearchToken() const { return m_focusSearchToken; }
    Size size() const { return m_size; }
    long long columns() const { return m_columns; }
    long long rows() const { return m_rows; }
    BackgroundTheme background() const { return m_background; }
    AppLanguage language() const { return m_language; }

    void setItems(Layout items);
    void setPage(long long page);
    void setScrollOffset(double offset);
    void setSearchText(std::string text);
    void setOpenFolderID(std::optional<Uuid> id);
    void setFolderPage(long long page);
    void setFolderScrollOffset(double offset);
    void setDrag(std::optional<DragInfo> drag);
    void setMergeTargetID(std::optional<std::string> id);
    void setPressedID(std::optional<std::string> id);
    void setPresented(bool presented);
    void setFocusSearchToken(long long token);
    void setSize(Size size);
    void setColumns(long long columns);
    void setRows(long long rows);
    void setBackground(BackgroundTheme background);
    void setLanguage(AppLanguage language);

    // --- plain state ---------------------------------------------------------------
    DragTracker& tracker() { return m_tracker; }
    const DragTracker& tracker() const { return m_tracker; }
    WindowControlling* controller() const { return m_controller; }
    void setController(WindowControlling* controller) { m_controller = controller; }
    long long appsGeneration() const { return m_appsGeneration; }
    const LayoutReconciler::MissingApps& missingApps() const { return m_missingApps; }
    const std::optional<std::vector<AppInfo>>& deferredScan() const { return m_deferredScan; }
    bool scanning() const { return m_scanning; }
    const std::optional<std::string>& pendingKey() const { return m_pendingKey; }

    // --- refresh cycle ---------------------------------------------------------------
    void applyScan(const std::vector<AppInfo>& scan);
    void refreshApps();
    void willShow();
    void save();

    // --- geometry ----------------------------------------------------------------------
    GridMetrics metrics() const { return GridMetrics {m_size, m_columns, m_rows}; }

    // --- pages -------------------------------------------------------------------------
    bool isSearching() const;
    // The search results as app items while searching, otherwise `items`.
    DisplayedItems displayedItems() const;
    long long pageCount(const DisplayedItems& items) const;
    long long pageCount(std::size_t itemCount) const;
    void clampPage();
    std::vector<VisibleEntry> visibleEntries(const DisplayedItems& items) const;
    std::string name(const LaunchItem& item) const;
    std::optional<std::size_t> folderIndex(const Uuid& id) const;
    std::optional<Folder> folder(const std::optional<Uuid>& id) const;

    // --- paging --------------------------------------------------------------------------
    void goToPage(long long target);
    void handleScroll(const ScrollEvent& event);

    // --- search --------------------------------------------------------------------------
    // A copy of the matching applications; displayedItems() is the cheap way to them.
    std::vector<AppInfo> searchResults() const;
    void launchFirstResult();

    // --- pointer and taps ------------------------------------------------------------------
    Hit hitTest(Point point) const;
    void pointerChanged(const PointerGesture& value);
    void pointerEnded(const PointerGesture& value);
    void handleTap(const Hit& hit);
    // True from a press until its release, or until the gesture is cancelled.
    bool gestureInProgress() const { return m_pointerStart.has_value(); }
    // Ends the press or drag in progress for good, because its release will never come
    // (the launcher hides under it): no tap, no grouping, no glide. The pending dwell
    // timer goes, the dragged item shows at once where the drag left it, and a scan held
    // back during the drag is applied. Pointer input that still arrives for the old
    // gesture is the view's to drop (gestureInProgress() is false by then).
    void cancelGesture();
    void schedule(const std::string& key, double after, std::function<void()> work);
    void cancelPending();

    // --- drag --------------------------------------------------------------------------------
    void beginDrag(Point current);
    void updateDrag(Point point);
    std::optional<std::string> groupCandidate(const DragInfo& drag, Point point) const;
    void setMergeTarget(std::optional<std::string> id);

    // --- drop ----------------------------------------------------------------------------------
    void endDrag();
    void move(const std::string& id, long long to);
    void merge(const std::string& dragID, const std::string& path, const std::string& into);
    void pullOut(const std::string& path, const Uuid& from);
    void moveInFolder(const Uuid& folderID, const std::string& path, long long to);

    // --- folders ---------------------------------------------------------------------------------
    void openFolder(const Uuid& id);
    void closeFolder();
    void goToFolderPage(long long target);
    void renameFolder(const Uuid& id, const std::string& name);
    void deleteEmptyFolder(const Uuid& id);
    void newEmptyFolder();

    // --- layout commands -------------------------------------------------------------------------
    void sortByName();
    void resetLayout();
    void setGrid(long long columns, long long rows);

    // --- exchange document -----------------------------------------------------------------------
    Expected<std::string> exportLayoutData() const;
    // nullopt on success; otherwise the error (the "not a layout" text) and the model untouched.
    std::optional<Error> importLayout(std::string_view bytes);
    // A document is far smaller; anything larger is refused before it is read.
    static constexpr std::size_t maxLayoutDocumentSize = 16 * 1024 * 1024;
    // The bytes of the document file at `path` for importLayout(), or the import's failure
    // description: only a regular file of at most maxLayoutDocumentSize bytes is read,
    // and a FIFO or a device is never opened.
    static Expected<std::string> readLayoutDocument(const std::string& path);

private:
    template <class T>
    void assign(ModelProperty property, T& field, T value);
    void notifyWillChange(ModelProperty property);
    void searchChanged(const std::string& old);
    // The cached results of the current query, searched again when the query or the
    // applications changed. Null when not searching.
    const SearchCache* currentSearch() const;
    void saveMissingApps(const LayoutReconciler::MissingApps& missing);
    void applyDeferredScan();
    // Runs `work` later on the main queue unless the model is gone by then.
    WorkItemHandle submitGuarded(double seconds, std::function<void()> work);
    std::optional<std::size_t> indexOfItem(std::string_view id) const;
    Point iconCenter(long long slot) const;
    Point folderIconCenter(const FolderMetrics& metrics, long long slot) const;

    LauncherModelEnvironment m_env;
    std::vector<LauncherModelObserver*> m_observers;
    std::optional<AnimationCurve> m_transaction;
    // Work items hold this weakly so that they do nothing once the model is gone.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);

    // Observable.
    Layout m_items;
    AppMap m_apps;
    long long m_page = 0;
    double m_scrollOffset = 0;
    std::string m_searchText;
    std::optional<Uuid> m_openFolderID;
    long long m_folderPage = 0;
    double m_folderScrollOffset = 0;
    std::optional<DragInfo> m_drag;
    std::optional<std::string> m_mergeTargetID;
    std::optional<std::string> m_pressedID;
    bool m_presented = false;
    long long m_focusSearchToken = 0;
    Size m_size {0, 0};
    long long m_columns = 7;
    long long m_rows = 5;
    BackgroundTheme m_background = BackgroundTheme::blue;
    AppLanguage m_language = AppLanguage::system;

    // Plain.
    DragTracker m_tracker;
    WindowControlling* m_controller = nullptr;
    long long m_browsePage = 0;
    std::optional<Point> m_pointerStart;
    std::optional<Hit> m_pointerHit;
    std::optional<std::string> m_pendingKey;
    WorkItemHandle m_pendingWork;
    std::optional<std::vector<AppInfo>> m_deferredScan;
    bool m_scanning = false;
    Size m_scrollAccum {0, 0};
    std::optional<std::chrono::steady_clock::time_point> m_lastWheelPage; // monotonic
    mutable std::optional<SearchCache> m_searchCache;
    // Folded names and sort keys of `apps`, rebuilt when appsGeneration moves on.
    mutable std::shared_ptr<const SearchIndex> m_searchIndex;
    mutable long long m_searchIndexGeneration = -1;
    long long m_appsGeneration = 0;
    LayoutReconciler::MissingApps m_missingApps;
    WorkItemHandle m_renameSave;
};
