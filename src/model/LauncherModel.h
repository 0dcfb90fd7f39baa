#pragma once

#include "base/SaveFailure.h"
#include "base/Subscription.h"
#include "catalog/AppInfo.h"
#include "catalog/BackgroundTheme.h"
#include "catalog/FileWriter.h"
#include "base/Expected.h"
#include "catalog/LaunchItem.h"
#include "catalog/LayoutBackups.h"
#include "catalog/MissingApp.h"
#include "localization/AppLanguage.h"
#include "model/AppMap.h"
#include "model/ChangeDelivery.h"
#include "model/DisplayedItems.h"
#include "model/DragInfo.h"
#include "model/DragSession.h"
#include "model/DragTracker.h"
#include "model/FocusMove.h"
#include "model/FolderMetrics.h"
#include "model/Geometry.h"
#include "model/GridMetrics.h"
#include "model/Hit.h"
#include "model/LauncherLayout.h"
#include "model/LauncherModelEnvironment.h"
#include "model/LauncherModelObserver.h"
#include "model/LauncherSearch.h"
#include "model/LauncherSettings.h"
#include "model/LayoutHistory.h"
#include "model/LayoutSnapshot.h"
#include "model/Pager.h"
#include "model/PointerGesture.h"
#include "model/ScrollEvent.h"
#include "model/ScrollTracking.h"
#include "model/StoredFile.h"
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
#include <vector>

// The launcher's state and every operation on it. One instance lives for the whole
// run, on the main thread; views observe it and send it all pointer input.
//
// It composes the parts that hold the state: the layout and its edits, the settings,
// one pager for the grid and one for the open folder, the search, and the drag session
// that turns pointer input into taps and drags. Each public operation is one step for
// its observers: they hear what changed once it is complete, then what the model asks
// of the window (see LauncherModelObserver).
class LauncherModel {
public:
    using AppMap = ::AppMap;

    // Reads the settings, the saved layout and the memory of vanished applications,
    // then scans synchronously and applies the scan.
    explicit LauncherModel(LauncherModelEnvironment environment);
    ~LauncherModel();
    LauncherModel(const LauncherModel&) = delete;
    LauncherModel& operator=(const LauncherModel&) = delete;

    // --- observation -------------------------------------------------------------
    void addObserver(LauncherModelObserver* observer) { m_delivery.addObserver(observer); }
    void removeObserver(LauncherModelObserver* observer) { m_delivery.removeObserver(observer); }
    // Makes the changes of `changes` with `curve`; observers animate them along it.
    void withAnimation(const AnimationCurve& curve, const std::function<void()>& changes);

    // --- observable state ----------------------------------------------------------
    const Layout& items() const { return m_layout.items; }
    const AppMap& apps() const { return m_layout.apps; }
    long long page() const { return m_gridPager.page(); }
    double scrollOffset() const { return m_gridPager.offset(); }
    const std::string& searchText() const { return m_search.text(); }
    const std::optional<Uuid>& openFolderID() const { return m_openFolderID; }
    long long folderPage() const { return m_folderPager.page(); }
    double folderScrollOffset() const { return m_folderPager.offset(); }
    const std::optional<DragInfo>& drag() const { return m_drag; }
    const std::optional<std::string>& mergeTargetID() const { return m_mergeTargetID; }
    const std::optional<std::string>& pressedID() const { return m_pressedID; }
    // The tile with the keyboard's ring, keyed as pressedID() is: a grid item's id, or
    // "a:" + the path of an application in the open folder.
    const std::optional<std::string>& focusedID() const { return m_focusedID; }
    bool presented() const { return m_presented; }
    Size size() const { return m_size; }
    long long columns() const { return m_settings.columns; }
    long long rows() const { return m_settings.rows; }
    BackgroundTheme background() const { return m_settings.background; }
    AppLanguage language() const { return m_settings.language; }
    const LauncherSettings& settings() const { return m_settings; }
    const LauncherLayout& layout() const { return m_layout; }
    // Why a save failed, from the first failure of a run of them until nothing is left
    // unsaved: the views show it, the model keeps its state and saves it again.
    const std::optional<SaveFailure>& saveProblem() const { return m_saveProblem; }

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
    void setFocusedID(std::optional<std::string> id);
    void setPresented(bool presented);
    void setSize(Size size);
    void setColumns(long long columns);
    void setRows(long long rows);
    void setBackground(BackgroundTheme background);
    void setLanguage(AppLanguage language);

    // --- plain state ---------------------------------------------------------------
    const DragTracker& tracker() const { return m_tracker; }
    long long appsGeneration() const { return m_layout.appsGeneration; }
    const LayoutReconciler::MissingApps& missingApps() const { return m_layout.missingApps; }
    const std::optional<std::vector<AppInfo>>& deferredScan() const { return m_deferredScan; }
    bool scanning() const { return m_scanning; }
    // The drag's dwell waiting for its timer, if any.
    const std::optional<DwellAction>& pendingDwell() const { return m_dragSession.dwell().pending(); }

    // --- refresh cycle ---------------------------------------------------------------
    void applyScan(const std::vector<AppInfo>& scan);
    void refreshApps();
    void willShow();

    // --- saving ------------------------------------------------------------------------
    // Saves the layout, then whatever an earlier failed save left unsaved.
    void save();
    // Saves again what failed to save: done when the launcher hides and at quit.
    void retryFailedSaves();
    // The one place where how a save ended becomes the model's state. A writer that
    // finishes later calls it on the main thread with its result.
    void saveFinished(StoredFile file, std::optional<SaveFailure> failure);
    // While the layout on disk is known not to be the one shown, why, worded for the
    // user after a command's failure title ("the disk is full. The layout on disk is
    // unchanged."). Saves still being written count as saved until they end.
    Expected<void> layoutSaveResult() const;
    // Waits, at most `timeout`, until every save handed to the writer is written and its
    // result is the model's; lists the files that do not hold their newest state.
    std::vector<FileWriter::Unwritten> waitForSaves(std::chrono::milliseconds timeout);
    // refreshApps() for a command that must answer whether its changes were saved: the
    // scan runs on the calling thread, then what failed to save earlier is tried again.
    Expected<void> refreshAppsNow();

    // --- geometry ----------------------------------------------------------------------
    GridMetrics metrics() const { return GridMetrics {m_size, m_settings.columns, m_settings.rows}; }

    // --- pages -------------------------------------------------------------------------
    bool isSearching() const { return m_search.isSearching(); }
    // The search results as app items while searching, otherwise `items`.
    DisplayedItems displayedItems() const;
    long long pageCount(const DisplayedItems& items) const;
    long long pageCount(std::size_t itemCount) const;
    void clampPage();
    std::vector<VisibleEntry> visibleEntries(const DisplayedItems& items) const;
    std::string name(const LaunchItem& item) const { return m_layout.name(item); }
    std::optional<std::size_t> folderIndex(const Uuid& id) const { return m_layout.folderIndex(id); }
    std::optional<Folder> folder(const std::optional<Uuid>& id) const { return m_layout.folder(id); }

    // --- paging --------------------------------------------------------------------------
    void goToPage(long long target);
    // Pages the open folder, or the grid when no folder is open.
    void handleScroll(const ScrollEvent& event);

    // --- search --------------------------------------------------------------------------
    // A copy of the matching applications; displayedItems() is the cheap way to them.
    std::vector<AppInfo> searchResults() const;
    void launchFirstResult();

    // --- pointer and taps ------------------------------------------------------------------
    Hit hitTest(Point point) const;
    void pointerChanged(const PointerGesture& value);
    void pointerEnded(const PointerGesture& value);
    // True from a press until its release, or until the gesture is cancelled.
    bool gestureInProgress() const { return m_dragSession.inProgress(); }
    // Ends the press or drag in progress for good, because its release will never come
    // (the launcher hides under it): no tap, no grouping, no glide. The pending dwell
    // timer goes, the dragged item shows at once where the drag left it, and a scan held
    // back during the drag is applied. Pointer input that still arrives for the old
    // gesture is the view's to drop (gestureInProgress() is false by then).
    void cancelGesture();

    // --- layout edits while dragging ----------------------------------------------------------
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

    // --- the keyboard's ring ------------------------------------------------------------------
    // Puts the ring on the first tile of the shown page (of the open folder, or the first
    // result while searching) when no tile has it, otherwise moves it, turning the page
    // where it goes to another.
    void moveFocus(FocusMove move);
    void clearFocus();
    // Opens the ringed application (hiding the launcher) or folder, as a tap on it does;
    // false when no tile has the ring.
    bool activateFocused();
    // The ringed item moved one place (left, right, up or down) and saved, as a drop of it
    // there would; outside a search only.
    void moveFocusedItem(FocusMove direction);
    // The ringed application grouped with the item after it, as dropping it there would.
    void groupFocusedWithNext();
    // The ringed application of the open folder taken out of it, as dragging it out would.
    void pullOutFocused();

    // --- exchange document -----------------------------------------------------------------------
    Expected<std::string> exportLayoutData() const;
    // On failure the error carries the "not a layout" text and the model is untouched, or,
    // when the imported layout could not be saved, layoutSaveResult()'s text: the model
    // then keeps the import and saves it again as after any failed save.
    Expected<void> importLayout(std::string_view bytes);
    // A document is far smaller; anything larger is refused before it is read.
    static constexpr std::size_t maxLayoutDocumentSize = 16 * 1024 * 1024;
    // The bytes of the document file at `path` for importLayout(), or the import's failure
    // description: only a regular file of at most maxLayoutDocumentSize bytes is read,
    // and a FIFO or a device is never opened.
    static Expected<std::string> readLayoutDocument(const std::string& path);

    // --- undo and redo ---------------------------------------------------------------------------
    // Every layout change made through the operations above is one step: a whole drag, a
    // folder name typed until the typing pauses, a command of the settings menu, an import.
    // Changes a scan makes are none. Steps are kept for the session, up to
    // LayoutHistory::depth of them.
    bool canUndo() const;
    bool canRedo() const;
    // Puts back the layout, the memory of vanished applications and the grid's size as
    // they were before the last step, and saves what that puts back as the step saved it.
    // What comes back is reconciled with the applications installed now: one that has gone
    // since returns to the memory of vanished applications, not to the grid. An open folder
    // that no longer exists closes. Nothing happens during a drag.
    void undo();
    // Makes the last undone step again, in the same way; a new step forgets the undone ones.
    void redo();
    // Replaces the layout and the memory of vanished applications with ones kept earlier
    // (a backup), reconciled with the installed applications as undo() reconciles, as one
    // step of its own.
    void restoreLayout(Layout items, LayoutReconciler::MissingApps missingApps);

    // --- backups ---------------------------------------------------------------------------------
    // Sort, reset, import and restore back up the layout before they change it; otherwise
    // the layout as it was before a change is backed up when no backup is a day old yet.
    //
    // Restores the backup called `name` (a name LayoutBackups::list() gives) with
    // restoreLayout(), after backing up the current layout. Fails, changing nothing, when
    // there is no such backup, it is damaged, or the current layout could not be backed up;
    // fails with layoutSaveResult() when the restored layout could not be saved.
    Expected<void> restoreBackup(const std::string& name);
    // The backups there are, newest first.
    std::vector<LayoutBackups::Summary> backups();

private:
    // The drag session drives the model through the same operations as the views, and
    // through the few below that only a gesture may use.
    friend class DragSession;

    using Operation = ChangeDelivery::Operation;

    // Makes the layout changes of one operation a single undoable step. An operation run
    // inside another one's step (the move a key makes, the moves of a drag) adds to it.
    class EditStep;
    // Opens a step from the current state unless one is open; true when it opened one.
    bool beginStep();
    // Closes the open step, keeping it when the layout changed since it opened.
    void endStep();
    LayoutSnapshot snapshot() const;
    bool unchangedSince(const LayoutSnapshot& state) const;
    // Closes the step of the name being typed, if any.
    void endRenameStep();
    // A name is being typed and differs from where its step started.
    bool namedSinceStep() const;
    // True while a step is being made (a drag until its drop): undo and redo wait.
    bool changing() const;
    // Undo's and redo's change: `state`, reconciled with the installed applications.
    void restoreSnapshot(const LayoutSnapshot& state);
    // A backup of the layout before a command replaces it. A failure does not stop the
    // command: its step can still be undone while the launcher runs.
    void backUpBeforeCommand();
    // A step changed the layout from `before`: kept as a backup when none is a day old.
    void backUpDaily(const LayoutSnapshot& before);

    struct RingScope;
    RingScope ringScope() const;
    std::string ringKey(const RingScope& scope, long long index) const;
    // Rings the tile at `index` of `scope` and turns to its page.
    void ringTile(const RingScope& scope, long long index);
    // Turns the grid or the open folder to the page that holds the tile at `index`.
    void turnToPageOf(const RingScope& scope, long long index);

    template <class T>
    void assign(ModelProperty property, T& field, T value);
    void setTrackerLocation(Point location);
    void setMergeTarget(std::optional<std::string> id);
    void searchChanged(bool wasSearching);
    // Saves the memory of vanished applications, but only once the layout it belongs to
    // is saved: an app's remembered place must not go before the layout holding it is safe.
    void saveMissingApps();
    void writeLayout();
    // What a save of `file` handed to the writer calls when it ends.
    std::function<void(const atomic_file::WriteResult&)> finishedSave(StoredFile file);
    void setSaveProblem(std::optional<SaveFailure> problem);
    // The memory (when the layout is saved) and the preferences, if they wait to be saved.
    void writeWaitingFiles();
    void applyDeferredScan();
    // What a scroll event does to the pager of the open folder or of the grid.
    void applyScrollStep(const Pager::Step& step, bool inFolder);
    // Runs `work` later on the main queue, as an operation of its own, unless the model
    // is gone by then.
    WorkItemHandle submitGuarded(double seconds, std::function<void()> work);

    LauncherModelEnvironment m_env;
    ChangeDelivery m_delivery;
    // Work items hold this weakly so that they do nothing once the model is gone.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);

    // Observable.
    LauncherLayout m_layout;
    LauncherSettings m_settings;
    Pager m_gridPager;
    Pager m_folderPager;
    LauncherSearch m_search;
    std::optional<Uuid> m_openFolderID;
    std::optional<DragInfo> m_drag;
    std::optional<std::string> m_mergeTargetID;
    std::optional<std::string> m_pressedID;
    std::optional<std::string> m_focusedID;
    bool m_presented = false;
    Size m_size {0, 0};
    DragTracker m_tracker;

    // Plain.
    DragSession m_dragSession;
    ScrollTracking m_scrollTracking;
    std::optional<std::vector<AppInfo>> m_deferredScan;
    bool m_scanning = false;
    WorkItemHandle m_renameSave;
    LayoutHistory m_history;
    // The state the step being made started from.
    std::optional<LayoutSnapshot> m_stepStart;
    // The folder whose name is being typed, when the open step is its: the keystrokes
    // add to that step until the debounced save.
    std::optional<Uuid> m_renaming;
    // Per StoredFile, why it is not saved as the model holds it.
    std::array<std::optional<SaveFailure>, 3> m_unsaved;
    // Saves of the layout handed to the writer, and the newest of them that ended.
    std::uint64_t m_layoutSavesHandedOver = 0;
    std::uint64_t m_layoutSavesFinished = 0;
    std::optional<SaveFailure> m_saveProblem;
    Subscription m_preferencesSaves;
};

class LauncherModel::EditStep {
public:
    explicit EditStep(LauncherModel& model) : m_model(model), m_opened(model.beginStep()) { }
    ~EditStep()
    {
        if (m_opened)
            m_model.endStep();
    }
    EditStep(const EditStep&) = delete;
    EditStep& operator=(const EditStep&) = delete;

private:
    LauncherModel& m_model;
    bool m_opened;
};
