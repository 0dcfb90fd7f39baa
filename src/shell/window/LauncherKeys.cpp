/*
 * Turns a key press into a call on the model or on one of the window's callbacks, and reports
 * whether the key was used up. handle() sorts presses by modifiers first, then by key, and passes
 * history, layout editing and page turning to the private helpers. No state is kept here between
 * presses: the ring, drag, open folder and search text are read from the model each time, so the
 * order of the tests decides which meaning a key gets.
 */
#include "shell/window/LauncherKeys.h"

#include "model/FolderMetrics.h"
#include "model/LauncherModel.h"

#include <QKeyEvent>

// The model is kept by reference and has to outlive this object; the callbacks are moved in and
// owned.
LauncherKeys::LauncherKeys(LauncherModel& model, Window window)
    : m_model(model)
    , m_window(std::move(window))
{
}

bool LauncherKeys::handle(const QKeyEvent& event)
{
    // The keypad flag is dropped because the tests below compare modifiers exactly: with it,
    // Control+Shift and a keypad arrow would match none of them.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    // Here rather than as the Edit menu's shortcuts, so that they work the same whether the
    // desktop shows the menu bar or not, and a text field's own undo comes first.
    if (event.key() == Qt::Key_Z && modifiers == Qt::ControlModifier)
        return handleHistoryKey(History::undo);
    // Has to come before the general Control+Shift test, which would send Z to handleEditing() and
    // get false back.
    if (event.key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return handleHistoryKey(History::redo);
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return handleEditing(event.key());
    // Control's other combinations belong to the menus.
    if (modifiers & Qt::ControlModifier)
        return false;
    const int key = event.key();
    // The language step is asked before the launcher's own keys, so one it uses, Escape for
    // example, goes no further.
    if (m_window.languageStepKey && m_window.languageStepKey(key))
        return true;
    const bool ring = m_model.focusedID().has_value();
    // A folder name being edited keeps its caret keys; a drag keeps the pages still.
    const bool steering = !m_model.drag() && !m_window.editingOtherText();

    // These keys are looked at even during a drag or a name edit, each with its own conditions;
    // those in the second switch need steering.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (steering && m_model.activateFocused())
            return true;
        if (m_model.openFolderID())
            m_window.endTextEditing();
        else if (m_model.isSearching())
            m_model.launchFirstResult();
        return true;
    case Qt::Key_Space:
        // When false, the space goes on to the focused field as typed text.
        return steering && ring && m_model.activateFocused();
    case Qt::Key_Escape:
        // Each press undoes one layer: with a folder open over a search, the first closes the
        // folder, the second clears the text, and a later one hides the window.
        if (m_model.openFolderID())
            m_model.closeFolder(); // a ring inside goes back to the folder's tile
        else if (!m_model.searchText().empty())
            m_model.setSearchText({}); // its hook restores the page shown before the search
        else if (ring)
            m_model.clearFocus();
        else
            m_window.hide();
        return true;
    case Qt::Key_Menu:
        m_window.openSettingsMenu();
        return true;
    case Qt::Key_F2:
        if (!m_model.openFolderID() || m_model.drag())
            return false;
        m_window.editFolderName();
        return true;
    case Qt::Key_F10:
        if (modifiers != Qt::ShiftModifier)
            return false;
        m_window.openSettingsMenu();
        return true;
    default:
        break;
    }
    if (!steering)
        return false;

    switch (key) {
    case Qt::Key_Down:
        m_model.moveFocus(FocusMove::down);
        return true;
    case Qt::Key_Up:
        m_model.moveFocus(FocusMove::up);
        return true;
    case Qt::Key_Tab:
        m_model.moveFocus(FocusMove::next);
        return true;
    // Qt reports Shift+Tab as a key of its own, so no modifier is tested.
    case Qt::Key_Backtab:
        m_model.moveFocus(FocusMove::previous);
        return true;
    case Qt::Key_Left:
        if (ring)
            m_model.moveFocus(FocusMove::left);
        return ring || handleArrow(-1);
    case Qt::Key_Right:
        if (ring)
            m_model.moveFocus(FocusMove::right);
        return ring || handleArrow(+1);
    case Qt::Key_Home:
    case Qt::Key_End:
        // With text in the search field and no ring, they move its caret.
        if (!ring && !m_model.searchText().empty())
            return false;
        m_model.moveFocus(key == Qt::Key_Home ? FocusMove::pageFirst : FocusMove::pageLast);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const long long step = key == Qt::Key_PageUp ? -1 : +1;
        // Unlike the arrows, these turn the page without a ring even when there is search text.
        if (ring)
            m_model.moveFocus(step < 0 ? FocusMove::pageUp : FocusMove::pageDown);
        else
            turnPage(step);
        return true;
    }
    default:
        return false;
    }
}

bool LauncherKeys::canStep(History step) const
{
    // Same order as step(), so the answer is about the edit that step() would take.
    if (m_window.fieldHasEdit(step))
        return true;
    return step == History::undo ? m_model.canUndo() : m_model.canRedo();
}

void LauncherKeys::step(History step)
{
    if (m_window.fieldHasEdit(step))
        m_window.stepField(step);
    else
        stepLayout(step);
}

// Differs from step() in leaving a field's edit to the field: false lets the key reach it.
// Otherwise the key is used up, even if the layout has nothing to undo.
bool LauncherKeys::handleHistoryKey(History step)
{
    // The focused field takes the key itself.
    if (m_window.fieldHasEdit(step))
        return false;
    stepLayout(step);
    return true;
}

void LauncherKeys::stepLayout(History step)
{
    if (step == History::undo)
        m_model.undo();
    else
        m_model.redo();
}

bool LauncherKeys::handleEditing(int key)
{
    if (m_window.editingOtherText())
        return false;
    switch (key) {
    case Qt::Key_Left:
        m_model.moveFocusedItem(FocusMove::left);
        return true;
    case Qt::Key_Right:
        m_model.moveFocusedItem(FocusMove::right);
        return true;
    case Qt::Key_Up:
        m_model.moveFocusedItem(FocusMove::up);
        return true;
    case Qt::Key_Down:
        m_model.moveFocusedItem(FocusMove::down);
        return true;
    case Qt::Key_G:
        m_model.groupFocusedWithNext();
        return true;
    case Qt::Key_O:
        m_model.pullOutFocused();
        return true;
    case Qt::Key_N:
        m_model.newEmptyFolder();
        return true;
    default:
        return false;
    }
}

bool LauncherKeys::handleArrow(long long step)
{
    // Without a ring, text in the search field owns the arrows: they move its caret.
    if (!m_model.searchText().empty())
        return false;
    const auto folder = m_model.folder(m_model.openFolderID());
    if (folder) {
        const FolderMetrics metrics(static_cast<long long>(folder->apps.size()), m_model.metrics());
        // A folder with a single page has nowhere to turn, so the arrow is passed on.
        if (metrics.pageCount < 2)
            return false;
    }
    return turnPage(step);
}

bool LauncherKeys::turnPage(long long step)
{
    if (const auto folder = m_model.folder(m_model.openFolderID())) {
        const FolderMetrics metrics(static_cast<long long>(folder->apps.size()), m_model.metrics());
        // Counts from the page the metrics give as shown, not from the stored number: shown page 2
        // and step -1 ask for page 1.
        m_model.goToFolderPage(metrics.shownPage(m_model.folderPage()) + step);
    } else {
        m_model.goToPage(m_model.page() + step);
    }
    return true;
}
