#pragma once

#include "shell/menus/DialogPresenter.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// The dialogs as Qt draws them: QMessageBox and QFileDialog, kept above the launcher
// window (which stays on top of everything else) by being its children and staying on
// top themselves while it stays, and standing alone above the desktop while it hides.
class QtDialogPresenter final : public DialogPresenter {
public:
    // The window the dialogs belong to while `stays` says it is shown and not hiding; may
    // be none (then they stand alone).
    void setParentWindow(QWidget* window, std::function<bool()> stays = {})
    {
        m_parent = window;
        m_parentStays = std::move(stays);
    }

    void activate() override;
    bool confirm(const Confirmation& confirmation) override;
    void alert(AlertStyle style, const std::string& message, const std::string& informative) override;
    std::optional<std::size_t> chooseFromList(const ListChoice& choice) override;
    std::optional<std::string> chooseExportFile(const std::string& suggestedName) override;
    std::optional<std::string> chooseImportFile() override;
    void beep() override;
    void openInBrowser(const std::string& url) override;

    // The user's Desktop folder, or the home folder when there is none.
    static QString startFolder();

private:
    QWidget* visibleParent() const;

    QPointer<QWidget> m_parent;
    std::function<bool()> m_parentStays;
};
