// The layout edits as operations: each takes the edited items from the layout, assigns
// them with its curve and saves or turns pages where the edit calls for it.
#include "model/LauncherModel.h"

#include "localization/L.h"
#include "model/ModelCurves.h"

namespace {

// Before a new folder opens, the merge that made it has time to settle.
constexpr double openNewFolderDelay = 0.3;
// The title field renames on every keystroke; the layout is written once typing pauses.
constexpr double renameSaveDelay = 1.0;

} // namespace

// --- while dragging --------------------------------------------------------------------

void LauncherModel::move(const std::string& id, long long to)
{
    const Operation operation(m_delivery, "move");
    const EditStep step(*this);
    auto moved = m_layout.moved(id, to);
    if (!moved)
        return;
    withAnimation(model_curves::move, [&] { setItems(std::move(*moved)); });
}

void LauncherModel::merge(const std::string& dragID, const std::string& path, const std::string& into)
{
    const Operation operation(m_delivery, "merge");
    const EditStep step(*this);
    auto merged = m_layout.merged(dragID, path, into, L::newFolder());
    if (!merged)
        return;
    withAnimation(model_curves::merge, [&] { setItems(std::move(merged->items)); });
    clampPage();
    if (merged->madeFolder)
        submitGuarded(openNewFolderDelay, [this, id = *merged->madeFolder] {
            // Unless an undo has taken the new folder away in the meantime.
            if (folderIndex(id))
                openFolder(id);
        });
}

void LauncherModel::pullOut(const std::string& path, const Uuid& from)
{
    const Operation operation(m_delivery, "pullOut");
    const EditStep step(*this);
    auto pulled = m_layout.pulledOut(path, from);
    if (!pulled)
        return;
    withAnimation(model_curves::pullOut, [&] {
        setOpenFolderID(std::nullopt);
        setItems(std::move(pulled->items));
        if (m_drag) {
            // The drag goes on as a top-level drag of the inserted application.
            DragInfo topLevel = *m_drag;
            topLevel.fromFolder.reset();
            setDrag(std::move(topLevel));
        }
    });
    m_delivery.request(ModelIntent::endTextEditing());
    goToPage(static_cast<long long>(pulled->insertedAt) / metrics().perPage());
}

void LauncherModel::moveInFolder(const Uuid& folderID, const std::string& path, long long to)
{
    const Operation operation(m_delivery, "moveInFolder");
    const EditStep step(*this);
    auto moved = m_layout.movedInFolder(folderID, path, to);
    if (!moved)
        return;
    withAnimation(model_curves::move, [&] { setItems(std::move(*moved)); });
}

// --- folders outside a drag -----------------------------------------------------------------

void LauncherModel::openFolder(const Uuid& id)
{
    const Operation operation(m_delivery, "openFolder");
    setFolderPage(0);
    setFolderScrollOffset(0);
    withAnimation(model_curves::folderOpen, [&] { setOpenFolderID(id); });
    // Opened from the keyboard, the folder takes the ring onto its first application; an
    // empty one keeps it on its own tile, so that it comes back there on closing.
    if (m_focusedID) {
        const auto opened = folder(id);
        if (opened && !opened->apps.empty())
            withAnimation(model_curves::focusRing, [&] { setFocusedID("a:" + opened->apps.front()); });
    }
}

void LauncherModel::closeFolder()
{
    const Operation operation(m_delivery, "closeFolder");
    if (!m_openFolderID)
        return;
    // Commits an edit of the folder's name before the panel goes.
    m_delivery.request(ModelIntent::endTextEditing());
    const Uuid closing = *m_openFolderID;
    withAnimation(model_curves::folderClose, [&] { setOpenFolderID(std::nullopt); });
    // A ring inside the folder goes back to the folder's tile.
    if (m_focusedID) {
        if (const auto index = folderIndex(closing))
            withAnimation(model_curves::focusRing, [&] { setFocusedID(m_layout.items[*index].id()); });
    }
    // Also persists a rename whose debounced save is still pending, and ends its step.
    endRenameStep();
    save();
    m_delivery.request(ModelIntent::focusSearchField());
}

void LauncherModel::renameFolder(const Uuid& id, const std::string& name)
{
    const Operation operation(m_delivery, "renameFolder");
    auto renamed = m_layout.renamed(id, name);
    if (!renamed)
        return;
    // The keystrokes of one name make one step, as they make one save: it stays open
    // until typing pauses.
    if (m_renaming != id) {
        endRenameStep();
        if (beginStep())
            m_renaming = id;
    }
    setItems(std::move(*renamed));
    if (m_renameSave)
        m_renameSave->cancel();
    m_renameSave = submitGuarded(renameSaveDelay, [this] {
        endRenameStep();
        save();
    });
}

void LauncherModel::deleteEmptyFolder(const Uuid& id)
{
    const Operation operation(m_delivery, "deleteEmptyFolder");
    const EditStep step(*this);
    auto remaining = m_layout.withoutEmptyFolder(id);
    if (!remaining)
        return;
    m_delivery.request(ModelIntent::endTextEditing());
    withAnimation(model_curves::folderClose, [&] {
        setOpenFolderID(std::nullopt);
        setItems(std::move(*remaining));
        setFocusedID(std::nullopt);
    });
    clampPage();
    save();
    m_delivery.request(ModelIntent::focusSearchField());
}

void LauncherModel::newEmptyFolder()
{
    const Operation operation(m_delivery, "newEmptyFolder");
    const EditStep step(*this);
    // The search text's own hook ends the search and restores the browsing page.
    setSearchText({});
    setItems(m_layout.withNewFolder(L::newFolder()));
    save();
    goToPage(pageCount(displayedItems()) - 1);
}

// --- whole-layout commands of the settings menu ------------------------------------------------

void LauncherModel::sortByName()
{
    const Operation operation(m_delivery, "sortByName");
    backUpBeforeCommand();
    const EditStep step(*this);
    withAnimation(model_curves::command, [&] { setItems(m_layout.sortedByName()); });
    save();
}

void LauncherModel::resetLayout()
{
    const Operation operation(m_delivery, "resetLayout");
    backUpBeforeCommand();
    const EditStep step(*this);
    withAnimation(model_curves::command, [&] {
        setItems(m_layout.freshLayout());
        setOpenFolderID(std::nullopt);
    });
    // Applications that vanished earlier no longer return to old places.
    m_layout.missingApps.clear();
    // The memory goes only once the layout without it is saved.
    save();
    saveMissingApps();
    goToPage(0);
}

void LauncherModel::setGrid(long long columns, long long rows)
{
    const Operation operation(m_delivery, "setGrid");
    const EditStep step(*this);
    withAnimation(model_curves::command, [&] {
        setColumns(columns);
        setRows(rows);
    });
}
