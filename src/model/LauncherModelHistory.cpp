// Undo and redo: the steps the user's layout changes make, and going back and forth
// between them.
#include "model/LauncherModel.h"

#include "catalog/LayoutReconciler.h"
#include "model/ModelCurves.h"
#include "platform/Clock.h"

// --- making steps ------------------------------------------------------------------------

bool LauncherModel::beginStep()
{
    // Anything the user does while a name's typing has not paused ends that name's step.
    endRenameStep();
    if (m_stepStart)
        return false;
    m_stepStart = snapshot();
    return true;
}

void LauncherModel::endStep()
{
    if (!m_stepStart)
        return;
    LayoutSnapshot before = std::move(*m_stepStart);
    m_stepStart.reset();
    // A drag that put the item back where it was, a sort of a sorted layout: no step.
    if (unchangedSince(before))
        return;
    backUpDaily(before);
    m_history.record(std::move(before));
}

LayoutSnapshot LauncherModel::snapshot() const
{
    return {m_layout.items, m_layout.missingApps, m_settings.columns, m_settings.rows};
}

bool LauncherModel::unchangedSince(const LayoutSnapshot& state) const
{
    return sameSpelling(state.items, m_layout.items) && state.missingApps == m_layout.missingApps
        && state.columns == m_settings.columns && state.rows == m_settings.rows;
}

void LauncherModel::endRenameStep()
{
    // A name typed and then taken back in its field changed nothing: no step.
    if (m_renaming) {
        m_renaming.reset();
        endStep();
    }
}

// --- going back and forth ----------------------------------------------------------------------

bool LauncherModel::canUndo() const
{
    return m_history.canUndo() || namedSinceStep();
}

bool LauncherModel::canRedo() const
{
    // Undo or redo ends the name's step first, and that new step forgets what was undone.
    return m_history.canRedo() && !namedSinceStep();
}

bool LauncherModel::namedSinceStep() const
{
    return m_renaming && m_stepStart && !unchangedSince(*m_stepStart);
}

bool LauncherModel::changing() const
{
    // A drag is a step that is not over until the drop; its glide comes after it.
    return m_stepStart.has_value() || (m_drag && !m_drag->dropping);
}

void LauncherModel::undo()
{
    const Operation operation(m_delivery, "undo");
    endRenameStep();
    if (changing() || !m_history.canUndo())
        return;
    if (auto earlier = m_history.undo(snapshot()))
        restoreSnapshot(*earlier);
}

void LauncherModel::redo()
{
    const Operation operation(m_delivery, "redo");
    endRenameStep();
    if (changing() || !m_history.canRedo())
        return;
    if (auto later = m_history.redo(snapshot()))
        restoreSnapshot(*later);
}

void LauncherModel::restoreLayout(Layout items, LayoutReconciler::MissingApps missingApps)
{
    const Operation operation(m_delivery, "restoreLayout");
    // Ends a drag, and with it the drag's own step, before this one opens.
    cancelGesture();
    const EditStep step(*this);
    restoreSnapshot({std::move(items), std::move(missingApps), m_settings.columns, m_settings.rows});
}

void LauncherModel::restoreSnapshot(const LayoutSnapshot& state)
{
    // The installed applications may have changed since `state` was kept. It is brought in
    // line with them as a scan would bring the saved layout: one that has gone is
    // remembered where it sat, one that is new returns to its remembered place or goes at
    // the end.
    const Layout reconciled = LayoutReconciler::reconcile(state.items, m_layout.installedByPath(), std::nullopt);
    auto restored =
        LayoutReconciler::restoreReturning(state.items, reconciled, state.missingApps, m_env.clock.now());
    const bool itemsChange = !sameSpelling(restored.items, m_layout.items);

    withAnimation(model_curves::command, [&] {
        if (state.columns != m_settings.columns)
            setColumns(state.columns);
        if (state.rows != m_settings.rows)
            setRows(state.rows);
        if (itemsChange)
            setItems(std::move(restored.items));
    });
    // Saved as the change being reversed saved them: only what it changed, the layout
    // first, since the memory must not lose a place before the layout holding it is safe.
    const bool memoryChanged = restored.missing != m_layout.missingApps;
    if (memoryChanged)
        m_layout.missingApps = std::move(restored.missing);
    if (itemsChange) {
        if (m_renameSave)
            m_renameSave->cancel();
        save();
    }
    if (memoryChanged)
        saveMissingApps();
    if (m_openFolderID && !folderIndex(*m_openFolderID)) {
        m_delivery.request(ModelIntent::endTextEditing());
        withAnimation(model_curves::folderClose, [&] {
            setOpenFolderID(std::nullopt);
            setFocusedID(std::nullopt);
        });
        m_delivery.request(ModelIntent::focusSearchField());
    }
    clampPage();
}
