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

std::function<void(const atomic_file::WriteResult&)> LauncherModel::finishedSave(StoredFile file)
{
    const bool isLayout = file == StoredFile::layout;
    const std::uint64_t number = isLayout ? ++m_layoutSavesHandedOver : 0;
    return [this, file, number, alive = std::weak_ptr(m_lifetime)](const atomic_file::WriteResult& result) {
        if (!alive.lock())
            return;
        if (file == StoredFile::layout)
            m_layoutSavesFinished = std::max(m_layoutSavesFinished, number);
        saveFinished(file, failureOf(result));
    };
}

void LauncherModel::saveMissingApps()
{
    // Waits, as an unsaved memory, until the layout is saved; a failure changes nothing.
    // Behind a save of the layout still being written, it goes only if that one succeeds.
    m_unsaved[slot(StoredFile::missingApps)] = m_unsaved[slot(StoredFile::missingApps)].value_or(SaveFailure::other);
    const bool layoutBeingWritten = m_layoutSavesFinished < m_layoutSavesHandedOver;
    if (m_unsaved[slot(StoredFile::layout)] && !layoutBeingWritten)
        return;
    m_env.layoutStore.saveMissingApps(m_layout.missingApps, finishedSave(StoredFile::missingApps));
}

void LauncherModel::writeLayout()
{
    m_env.layoutStore.save(m_layout.items, finishedSave(StoredFile::layout));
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
    // A save still being written may yet succeed; waitForSaves() knows.
    const bool layoutBeingWritten = m_layoutSavesFinished < m_layoutSavesHandedOver;
    if (const auto& failure = m_unsaved[slot(StoredFile::layout)]; failure && !layoutBeingWritten)
        return Error {L::layoutNotSaved(*failure)};
    return {};
}

std::vector<FileWriter::Unwritten> LauncherModel::waitForSaves(std::chrono::milliseconds timeout)
{
    return m_env.layoutStore.writer().settle(timeout);
}

Expected<void> LauncherModel::refreshAppsNow()
{
    if (m_env.scan)
        applyScan(m_env.scan());
    retryFailedSaves();
    return layoutSaveResult();
}
