#pragma once

#include <functional>

class LauncherModel;
class QKeyEvent;

// What each key does in the launcher, before any widget sees it. The search field keeps
// the keyboard focus, so typing always searches; the keys below steer the keyboard's
// ring over the tiles, open what it rings, edit the layout, page, and hide.
class LauncherKeys {
public:
    // Undo and Redo, the two ways through an edit history.
    enum class History { undo, redo };

    // What the keys ask of the window around the model.
    struct Window {
        std::function<void()> hide;
        // Commits a folder name being edited and gives the keyboard back to the search
        // field, where typing searches again.
        std::function<void()> endTextEditing;
        std::function<void()> openSettingsMenu;
        std::function<void()> editFolderName;
        // Whether a text field other than the search field has the keyboard (the open
        // folder's name while it is being edited): then arrows and Home/End are its.
        std::function<bool()> editingOtherText;
        // Offers the key to the first-launch language step; true when the step is shown
        // and used it.
        std::function<bool(int key)> languageStepKey;
        // Whether the focused text field (the search field, a folder name being edited)
        // has an edit of its own that `step` would take back or make again.
        std::function<bool(History step)> fieldHasEdit;
        // Has the focused text field take back or make again its own last edit.
        std::function<void(History step)> stepField;
    };

    LauncherKeys(LauncherModel& model, Window window);

    // True when the key was used up; false passes it on to the focused widget and the menus.
    bool handle(const QKeyEvent& event);

    // Undo and Redo of the Edit menu, as Control+Z and Control+Shift+Z: the focused text
    // field's own edit while it has one, else the layout's last step.
    bool canStep(History step) const;
    void step(History step);

private:
    bool handleHistoryKey(History step);
    void stepLayout(History step);
    bool handleEditing(int key);
    bool handleArrow(long long step);
    bool turnPage(long long step);

    LauncherModel& m_model;
    Window m_window;
};
