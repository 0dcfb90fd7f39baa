// Folder operations outside a drag: the panel, its pages, renaming, deleting an
// empty folder and making a new one.
#include "model/LauncherModel.h"

#include "catalog/UnicodeText.h"
#include "localization/L.h"
#include "platform/WindowControlling.h"

#include <algorithm>

namespace {

const AnimationCurve openSpring = AnimationCurve::spring(0.34, 0.86, 0);
const AnimationCurve settleSpring = AnimationCurve::spring(0.42, 0.86, 0);
const AnimationCurve closeFade = AnimationCurve::easeOut(0.2);
// The title field renames on every keystroke; the layout is written once typing pauses.
constexpr double renameSaveDelay = 1.0;

} // namespace

void LauncherModel::openFolder(const Uuid& id)
{
    setFolderPage(0);
    setFolderScrollOffset(0);
    withAnimation(openSpring, [&] { setOpenFolderID(id); });
}

void LauncherModel::closeFolder()
{
    if (!m_openFolderID)
        return;
    // Commits an edit of the folder's name before the panel goes.
    if (m_controller != nullptr)
        m_controller->clearFirstResponder();
    withAnimation(closeFade, [&] { setOpenFolderID(std::nullopt); });
    // Also persists a rename whose debounced save is still pending.
    save();
    setFocusSearchToken(m_focusSearchToken + 1);
}

void LauncherModel::goToFolderPage(long long target)
{
    const auto open = folder(m_openFolderID);
    if (!open)
        return;
    const FolderMetrics fm(static_cast<long long>(open->apps.size()), metrics());
    const long long page = std::clamp(target, 0LL, fm.pageCount - 1);
    withAnimation(settleSpring, [&] {
        setFolderPage(page);
        setFolderScrollOffset(0);
    });
}

void LauncherModel::renameFolder(const Uuid& id, const std::string& name)
{
    const auto index = folderIndex(id);
    if (!index)
        return;
    if (unicode::canonicallyEqual(m_items[*index].folderValue()->name, name))
        return;
    Layout items = m_items;
    items[*index].folderValue()->name = name;
    setItems(std::move(items));

    if (m_renameSave)
        m_renameSave->cancel();
    m_renameSave = submitGuarded(renameSaveDelay, [this] { save(); });
}

void LauncherModel::deleteEmptyFolder(const Uuid& id)
{
    const auto index = folderIndex(id);
    if (!index || !m_items[*index].folderValue()->apps.empty())
        return;
    if (m_controller != nullptr)
        m_controller->clearFirstResponder();
    withAnimation(closeFade, [&] {
        setOpenFolderID(std::nullopt);
        Layout items = m_items;
        items.erase(items.begin() + static_cast<long long>(*index));
        setItems(std::move(items));
    });
    clampPage();
    save();
    setFocusSearchToken(m_focusSearchToken + 1);
}

void LauncherModel::newEmptyFolder()
{
    // The search text's own hook ends the search and restores the browsing page.
    setSearchText({});
    Layout items = m_items;
    items.push_back(LaunchItem::folder(Folder {Uuid::random(), L::newFolder(), {}}));
    setItems(std::move(items));
    save();
    goToPage(pageCount(displayedItems()) - 1);
}
