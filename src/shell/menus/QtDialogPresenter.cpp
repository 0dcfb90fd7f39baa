#include "shell/menus/QtDialogPresenter.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

namespace {

QString text(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

QString jsonFilter()
{
    return QStringLiteral("JSON (*.json)");
}

// The launcher window floats above everything; a dialog must float above it.
void keepOnTop(QWidget& dialog)
{
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog.setWindowModality(Qt::ApplicationModal);
}

// Texts can come from outside (an update feed names a version and a web address): shown
// as plain text, so that nothing in them becomes a link or markup. QMessageBox applies its
// text format to the main text only, so every label of the box is set.
void setTexts(QMessageBox& box, const std::string& message, const std::string& informative)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(text(message));
    box.setInformativeText(text(informative));
    for (QLabel* label : box.findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
}

} // namespace

QWidget* QtDialogPresenter::visibleParent() const
{
    return m_parent && m_parent->isVisible() ? m_parent.data() : nullptr;
}

void QtDialogPresenter::activate()
{
    if (QWidget* parent = visibleParent()) {
        parent->raise();
        parent->activateWindow();
    }
}

bool QtDialogPresenter::confirm(const Confirmation& confirmation)
{
    QMessageBox box(visibleParent());
    keepOnTop(box);
    box.setIcon(QMessageBox::NoIcon);
    setTexts(box, confirmation.message, confirmation.informative);
    QAbstractButton* accept = confirmation.confirmButton.empty()
        ? box.addButton(QMessageBox::Open)
        : box.addButton(text(confirmation.confirmButton), QMessageBox::AcceptRole);
    QAbstractButton* cancel = confirmation.cancelButton.empty()
        ? box.addButton(QMessageBox::Cancel)
        : box.addButton(text(confirmation.cancelButton), QMessageBox::RejectRole);
    box.setDefaultButton(qobject_cast<QPushButton*>(accept));
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == accept;
}

void QtDialogPresenter::alert(AlertStyle style, const std::string& message, const std::string& informative)
{
    QMessageBox box(visibleParent());
    keepOnTop(box);
    box.setIcon(style == AlertStyle::warning ? QMessageBox::Warning : QMessageBox::Information);
    setTexts(box, message, informative);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

QString QtDialogPresenter::startFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QDir(desktop).exists())
        return desktop;
    return QDir::homePath();
}

std::optional<std::string> QtDialogPresenter::chooseExportFile(const std::string& suggestedName)
{
    QFileDialog dialog(visibleParent());
    keepOnTop(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(jsonFilter());
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.setDirectory(startFolder());
    dialog.selectFile(text(suggestedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> QtDialogPresenter::chooseImportFile()
{
    QFileDialog dialog(visibleParent());
    keepOnTop(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(jsonFilter());
    dialog.setDirectory(startFolder());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

void QtDialogPresenter::beep()
{
    QApplication::beep();
}

void QtDialogPresenter::openInBrowser(const std::string& url)
{
    QDesktopServices::openUrl(QUrl(text(url)));
}
