// Backups of the layout: made before the commands that replace it and once a day, and
// restored as a step of their own.
#include "model/LauncherModel.h"

#include "catalog/LayoutStore.h"
#include "localization/L.h"

namespace {

constexpr auto backupsWait = std::chrono::seconds(10);

} // namespace

void LauncherModel::backUpBeforeCommand()
{
    // Made from what the user sees, which is what the last save wrote unless that failed.
    // Not made (a full disk): the command goes on, since its step can be undone while the
    // launcher runs. Made by the writer, in turn with the saves.
    m_env.layoutStore.writer().perform(
        [backups = m_env.layoutStore.backups(), items = m_layout.items, missing = m_layout.missingApps]() mutable {
            (void)backups.make(items, missing);
            return atomic_file::WriteResult {};
        },
        {});
}

void LauncherModel::backUpDaily(const LayoutSnapshot& before)
{
    m_env.layoutStore.writer().perform(
        [backups = m_env.layoutStore.backups(), items = before.items, missing = before.missingApps]() mutable {
            (void)backups.makeIfDue(items, missing);
            return atomic_file::WriteResult {};
        },
        {});
}

std::vector<LayoutBackups::Summary> LauncherModel::backups()
{
    // Those still being made belong in the list.
    (void)waitForSaves(backupsWait);
    return m_env.layoutStore.backups().list();
}

Expected<void> LauncherModel::restoreBackup(const std::string& name)
{
    // The backups being made come first: they are named in order.
    (void)waitForSaves(backupsWait);
    LayoutBackups backups = m_env.layoutStore.backups();
    auto content = backups.load(name);
    if (!content)
        return Error {backups.contains(name) ? L::backupDamaged() : L::noSuchBackup(name)};
    // The layout being replaced must survive the restore, also beyond this session.
    if (const auto made = backups.make(m_layout.items, m_layout.missingApps); !made)
        return Error {L::backupNotMade() + " " + made.error().description};
    restoreLayout(std::move(content->items), std::move(content->missingApps));
    return layoutSaveResult();
}
