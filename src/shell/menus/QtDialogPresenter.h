#pragma once

#include "shell/menus/DialogPresenter.h"

#include <QPointer>
#include <QWidget>

// The dialogs as Qt draws them: QMessageBox and QFileDialog, kept above the launcher
// window (which stays on top of everything else) by being its children and staying on
// top themselves.
class QtDialogPresenter final : public DialogPresenter {
public:
    // The window the dialogs belong to; may be none (then they stand alone).
    void setParentWindow(QWidget* window) { m_parent = window; }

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
};
