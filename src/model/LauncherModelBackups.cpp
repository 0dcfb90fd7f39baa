// Backups of the layout: made before the commands that replace it and once a day, and
// restored as a step of their own.
#include "model/LauncherModel.h"

#include "catalog/LayoutStore.h"
#include "localization/L.h"

void LauncherModel::backUpBeforeCommand()
{
    // Made from what the user sees, which is what the last save wrote unless that failed.
    // Not made (a full disk): the command goes on, since its step can be undone while the
    // launcher runs.
    (void)m_env.layoutStore.backups().make(m_layout.items, m_layout.missingApps);
}

void LauncherModel::backUpDaily(const LayoutSnapshot& before)
{
    m_env.layoutStore.backups().makeIfDue(before.items, before.missingApps);
}

std::vector<LayoutBackups::Summary> LauncherModel::backups() const
{
    return m_env.layoutStore.backups().list();
}

Expected<void> LauncherModel::restoreBackup(const std::string& name)
{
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
