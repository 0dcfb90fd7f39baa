/*
 * Turns a model update into at most one sentence by comparing a fresh snapshot of the model with
 * the previous one. The checks run in order of precedence: a folder opening, a new search text, a
 * page turn in the folder, a page turn in the grid.
 */
#include "views/accessibility/Announcements.h"

#include "localization/L.h"
#include "model/FolderMetrics.h"
#include "model/LauncherModel.h"

using P = ModelProperty;

Announcements::Announcements(const LauncherModel& model)
    : m_model(model), m_seen(look())
{
}

Announcements::Seen Announcements::look() const
{
    Seen seen;
    seen.page = m_model.page();
    seen.searchText = m_model.searchText();
    seen.openFolder = m_model.openFolderID();
    // Without an open folder the folder page stays 0.
    if (const auto folder = m_model.folder(seen.openFolder))
        seen.folderPage = FolderMetrics(static_cast<long long>(folder->apps.size()), m_model.metrics())
                              .shownPage(m_model.folderPage());
    return seen;
}

std::optional<std::string> Announcements::after(const ModelChanges& changes)
{
    // Items count too, since the shown folder page is worked out from the folder's size.
    if (!changes.hasAny(P::page, P::searchText, P::openFolderID, P::folderPage, P::items))
        return std::nullopt;
    const Seen before = m_seen;
    // The snapshot moves on before any return below, so a change passed over in silence is not
    // spoken at a later update.
    m_seen = look();

    const auto folder = m_model.folder(m_seen.openFolder);
    // Opening a folder says which and how full; its first page goes without saying.
    if (folder && m_seen.openFolder != before.openFolder)
        return L::folderOpened(folder->name, static_cast<long long>(folder->apps.size()));
    // A new search text hides a page change in the same update: going from page 3 to page 0 while
    // typing speaks only the result count.
    if (m_seen.searchText != before.searchText) {
        if (!m_model.isSearching())
            return std::nullopt;
        return L::searchResults(static_cast<long long>(m_model.displayedItems().size()));
    }
    if (folder) {
        if (m_seen.folderPage == before.folderPage)
            return std::nullopt;
        const FolderMetrics fm(static_cast<long long>(folder->apps.size()), m_model.metrics());
        return L::pageOf(m_seen.folderPage + 1, fm.pageCount);
    }
    // The grid behind a folder that closes stays where it was: nothing to say.
    if (m_seen.page == before.page || before.openFolder)
        return std::nullopt;
    // The model counts pages from 0, so page 1 of four is spoken as 2 of 4.
    return L::pageOf(m_seen.page + 1, m_model.pageCount(m_model.displayedItems()));
}
