// Saving the layout, the memory of vanished applications and the preferences, and what a
// save that fails leaves behind: the model keeps its state, shows why it is not saved,
// and saves it again at the next change, when the launcher hides and at quit.
#include "model/LauncherModel.h"

#include "catalog/LayoutStore.h"
#include "localization/L.h"
#include "platform/PreferencesStore.h"

#include <algorithm>

namespace {

std::optional<SaveFailure> failureOf(const atomic_file::WriteResult& result)
{
    if (result)
        return std::nullopt;
    return saveFailureOf(result.error().systemError);
}

std::size_t slot(StoredFile file)
{
    return static_cast<std::size_t>(file);
}

} // namespace

void LauncherModel::save()
{
    writeLayout();
    writeWaitingFiles();
}

void LauncherModel::saveMissingApps()
{
    // Waits, as an unsaved memory, until the layout is saved; a failure changes nothing.
    m_unsaved[slot(StoredFile::missingApps)] = m_unsaved[slot(StoredFile::missingApps)].value_or(SaveFailure::other);
    if (m_unsaved[slot(StoredFile::layout)])
        return;
    saveFinished(StoredFile::missingApps, failureOf(m_env.layoutStore.saveMissingApps(m_layout.missingApps)));
}

void LauncherModel::writeLayout()
{
    saveFinished(StoredFile::layout, failureOf(m_env.layoutStore.save(m_layout.items)));
}

void LauncherModel::writeWaitingFiles()
{
    if (m_unsaved[slot(StoredFile::missingApps)])
        saveMissingApps();
    if (m_unsaved[slot(StoredFile::preferences)])
        m_env.preferences.saveAgain(); // its result comes back through saveFinished
}

void LauncherModel::retryFailedSaves()
{
    if (m_unsaved[slot(StoredFile::layout)])
        writeLayout();
    writeWaitingFiles();
}

void LauncherModel::saveFinished(StoredFile file, std::optional<SaveFailure> failure)
{
    const Operation operation(m_delivery, "saveFinished");
    m_unsaved[slot(file)] = failure;
    if (failure) {
        // Once per run of failures: later ones of the same run say nothing new.
        if (!m_saveProblem)
            setSaveProblem(failure);
        return;
    }
    const bool allSaved = std::ranges::none_of(m_unsaved, [](const auto& unsaved) { return unsaved.has_value(); });
    if (allSaved && m_saveProblem)
        setSaveProblem(std::nullopt);
}

void LauncherModel::setSaveProblem(std::optional<SaveFailure> problem)
{
    m_delivery.willChange(ModelProperty::saveProblem);
    m_saveProblem = problem;
}

Expected<void> LauncherModel::layoutSaveResult() const
{
    if (const auto& failure = m_unsaved[slot(StoredFile::layout)])
        return Error {L::layoutNotSaved(*failure)};
    return {};
}

Expected<void> LauncherModel::refreshAppsNow()
{
    if (m_env.scan)
        applyScan(m_env.scan());
    retryFailedSaves();
    return layoutSaveResult();
}
