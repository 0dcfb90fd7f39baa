#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// The modal dialogs behind the menus' commands: alerts, the save and open file dialogs, the
// beep and the browser. One seam, so that tests answer the dialogs instead of a user.
// Main thread only; each call returns when its dialog is closed.
class DialogPresenter {
public:
    enum class AlertStyle { informational, warning };

    // A list to choose one entry from, such as the backups to restore.
    struct ListChoice {
        struct Entry {
            std::string label;
            bool enabled = true; // shown but not choosable when false
        };
        std::string title;
        std::string message;
        std::vector<Entry> entries;
        std::string confirmButton;
        std::string cancelButton;
    };

    struct Confirmation {
        std::string message;
        std::string informative;
        // Empty texts stand for the platform's own "Open" and "Cancel" buttons.
        std::string confirmButton;
        std::string cancelButton;
        // The action cannot be taken back (short of undo): Cancel is then the default
        // button, so that a Return pressed out of habit keeps everything as it was.
        bool destructive = false;
    };

    virtual ~DialogPresenter() = default;

    // Brings the program forward, ahead of the dialog that follows.
    virtual void activate() = 0;
    // Two buttons, the first the default unless the action is destructive; Escape is
    // Cancel. True only when the first was chosen.
    virtual bool confirm(const Confirmation& confirmation) = 0;
    // An alert with the platform's OK button only.
    virtual void alert(AlertStyle style, const std::string& message, const std::string& informative) = 0;
    // The index of the entry chosen, the first enabled one being selected at the start;
    // nothing when cancelled.
    virtual std::optional<std::size_t> chooseFromList(const ListChoice& choice) = 0;
    // A save dialog for one JSON file, starting in the Desktop folder; nothing when cancelled.
    virtual std::optional<std::string> chooseExportFile(const std::string& suggestedName) = 0;
    // An open dialog for one JSON file, starting in the Desktop folder; nothing when cancelled.
    virtual std::optional<std::string> chooseImportFile() = 0;
    virtual void beep() = 0;
    // Hands a web address to the user's browser.
    virtual void openInBrowser(const std::string& url) = 0;
};
