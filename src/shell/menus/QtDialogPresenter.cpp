/*
 * Answers the menus' questions with modal Qt dialogs. Each dialog lives on the stack of its
 * method, takes visibleParent() as its parent and passes through keepOnTop() before exec() starts
 * a nested event loop. The answer is read from the dialog after exec() returns and before the
 * method ends. Because the parent is looked up anew for each dialog, the same presenter serves a
 * launcher that is shown, hiding or gone.
 */
#include "shell/menus/QtDialogPresenter.h"

#include "shell/window/AuxiliaryWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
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

// The launcher window floats above everything; a dialog must float above it. Over a
// launcher that stays, the dialog is its child; without one (the launcher hides first, or
// is hidden) it stands alone, and takes the keyboard itself once it is up.
void keepOnTop(QWidget& dialog)
{
    // Must run before the dialog is shown: changing a window flag hides a visible widget, and a
    // new modality takes effect only at the next show.
    if (dialog.parentWidget() == nullptr)
        auxiliary_window::standAlone(dialog);
    else
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog.setWindowModality(Qt::ApplicationModal);
    auxiliary_window::bringForwardWhenShown(dialog);
}

// Texts can come from outside (an update feed names a version and a web address): shown
// as plain text, so that nothing in them becomes a link or markup. QMessageBox applies its
// text format to the main text only, so every label of the box is set.
void setTexts(QMessageBox& box, const std::string& message, const std::string& informative)
{
    box.setTextFormat(Qt::PlainText);
    box.setText(text(message));
    box.setInformativeText(text(informative));
    // Comes after setInformativeText(), which creates the label for that text; searched earlier,
    // the box would not yet have it and the label would keep its own format.
    for (QLabel* label : box.findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
}

} // namespace

QWidget* QtDialogPresenter::visibleParent() const
{
    // A launcher on its way out still shows while it fades: its dialog would go with it.
    if (!m_parent || !m_parent->isVisible() || m_parent->isMinimized())
        return nullptr;
    // Without a callback, a visible window counts as staying. The QPointer tested above turns null
    // when the window is destroyed, so a late dialog simply stands alone.
    return !m_parentStays || m_parentStays() ? m_parent.data() : nullptr;
}

void QtDialogPresenter::activate()
{
    // With no usable parent nothing is raised here; the dialog brings itself forward through
    // keepOnTop().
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
    // The button pointers are kept because the answer is found by comparing them with
    // clickedButton(); with custom buttons the return value of exec() does not identify the
    // choice.
    QAbstractButton* accept = confirmation.confirmButton.empty()
        ? box.addButton(QMessageBox::Open)
        : box.addButton(text(confirmation.confirmButton), QMessageBox::AcceptRole);
    QAbstractButton* cancel = confirmation.cancelButton.empty()
        ? box.addButton(QMessageBox::Cancel)
        : box.addButton(text(confirmation.cancelButton), QMessageBox::RejectRole);
    box.setDefaultButton(qobject_cast<QPushButton*>(confirmation.destructive ? cancel : accept));
    // Closing the box by its window frame counts as this button too, so it ends as a refusal.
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

std::optional<std::size_t> QtDialogPresenter::chooseFromList(const ListChoice& choice)
{
    QDialog dialog(visibleParent());
    keepOnTop(dialog);
    dialog.setWindowTitle(text(choice.title));
    auto* layout = new QVBoxLayout(&dialog);
    auto* message = new QLabel(text(choice.message), &dialog);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    layout->addWidget(message);

    auto* list = new QListWidget(&dialog);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Row of the first enabled entry. With entries disabled, enabled, enabled it becomes 1; with
    // none enabled it stays empty and nothing is preselected.
    std::optional<int> first;
    for (const auto& entry : choice.entries) {
        auto* item = new QListWidgetItem(text(entry.label), list);
        // A disabled entry keeps its row instead of being left out, so that row numbers equal
        // indexes into `choice.entries`, which is what the caller gets back.
        if (!entry.enabled)
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
        else if (!first)
            first = list->row(item);
    }
    // Room for the longest label without scrolling sideways: a label 200 wide with a frame of 1
    // gives 200 + 4 + 24 = 228.
    list->setMinimumWidth(list->sizeHintForColumn(0) + 4 * list->frameWidth() + 24);
    layout->addWidget(list);

    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* accept = buttons->addButton(text(choice.confirmButton), QDialogButtonBox::AcceptRole);
    buttons->addButton(text(choice.cancelButton), QDialogButtonBox::RejectRole);
    accept->setDefault(true);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // Double click or Return on an entry confirms the dialog at once. Capturing locals by
    // reference holds because exec() returns before they go out of scope.
    QObject::connect(list, &QListWidget::itemActivated, &dialog, [&](QListWidgetItem* item) {
        if (item->flags() & Qt::ItemIsEnabled)
            dialog.accept();
    });
    const auto updateAccept = [&] { accept->setEnabled(!list->selectedItems().isEmpty()); };
    QObject::connect(list, &QListWidget::itemSelectionChanged, &dialog, updateAccept);
    if (first)
        list->setCurrentRow(*first);
    // Called by hand as well, since no selection signal comes when there is no enabled entry; the
    // confirm button must then start disabled, leaving only Cancel.
    updateAccept();
    list->setFocus();

    // The selection is tested again so that front() is never called on an empty list.
    if (dialog.exec() != QDialog::Accepted || list->selectedItems().isEmpty())
        return std::nullopt;
    return static_cast<std::size_t>(list->row(list->selectedItems().front()));
}

QString QtDialogPresenter::startFolder()
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Qt can name a Desktop folder that does not exist on disk, so its presence is checked too.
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
    // A name typed without an ending gets one: "layout" is returned as "layout.json".
    dialog.setDefaultSuffix(QStringLiteral("json"));
    dialog.setDirectory(startFolder());
    // Set after the folder, so that the bare suggested name is taken relative to it.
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
    // Only a single file that already exists can be accepted, so the first selected file is the
    // whole answer.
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
