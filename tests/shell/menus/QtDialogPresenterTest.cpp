#include "shell/menus/QtDialogPresenter.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// What a label of an open message box shows: its text, and whether Qt reads it as markup.
struct ShownText {
    QString text;
    bool asMarkup;
};

QMessageBox* openMessageBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    }
    return nullptr;
}

// Opens a dialog through `show`, reads the texts of the message box while it is open and
// then closes it.
std::vector<ShownText> textsWhileOpen(const std::function<void()>& show)
{
    std::vector<ShownText> texts;
    bool found = false;
    int looks = 0;
    std::function<void()> look;
    look = [&] {
        QMessageBox* box = openMessageBox();
        if (!box) {
            // Gives up after a few seconds; the dialog then stays open and the test fails.
            if (++looks < 300)
                QTimer::singleShot(10, look);
            return;
        }
        found = true;
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            const bool markup = label->textFormat() == Qt::RichText
                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            texts.push_back({label->text(), markup});
        }
        box->reject();
    };
    QTimer::singleShot(0, look);
    show();
    EXPECT_TRUE(found);
    return texts;
}

// Opens a dialog through `show` and, once its message box is up, hands the box to `act`,
// which must close it.
void whileOpen(const std::function<void()>& show, const std::function<void(QMessageBox&)>& act)
{
    bool found = false;
    int looks = 0;
    std::function<void()> look;
    look = [&] {
        QMessageBox* box = openMessageBox();
        if (!box) {
            if (++looks < 300)
                QTimer::singleShot(10, look);
            return;
        }
        found = true;
        act(*box);
        // A closed box lets the test go on even when `act` failed to close it.
        if (box->isVisible())
            box->reject();
    };
    QTimer::singleShot(0, look);
    show();
    EXPECT_TRUE(found);
}

// Return takes the default button and Escape cancels: a confirmation that takes something
// away for good answers no to both.
TEST(QtDialogPresenterTest, ReturnTakesTheDefaultAndEscapeCancels)
{
    struct Case {
        bool destructive;
        Qt::Key key;
        bool confirmed;
    };
    const std::vector<Case> cases {
        {true, Qt::Key_Return, false},
        {true, Qt::Key_Enter, false},
        {true, Qt::Key_Escape, false},
        {false, Qt::Key_Return, true},
        {false, Qt::Key_Escape, false},
    };
    QtDialogPresenter dialogs;
    for (const Case& c : cases) {
        const std::string name = std::string(c.destructive ? "destructive" : "harmless") + " key "
            + QKeySequence(c.key).toString().toStdString();
        QString defaultText;
        bool answer = !c.confirmed;
        whileOpen(
            [&] {
                answer = dialogs.confirm({
                    .message = "Reset the layout?",
                    .informative = "Everything goes.",
                    .confirmButton = "Reset",
                    .cancelButton = "Cancel",
                    .destructive = c.destructive,
                });
            },
            [&](QMessageBox& box) {
                if (QPushButton* button = box.defaultButton())
                    defaultText = button->text();
                QTest::keyClick(&box, c.key);
            });
        EXPECT_EQ(defaultText, c.destructive ? QStringLiteral("Cancel") : QStringLiteral("Reset")) << name;
        EXPECT_EQ(answer, c.confirmed) << name;
    }
}

// A feed may name a "version" and a "web address" that are markup with links in them.
TEST(QtDialogPresenterTest, TextsFromOutsideAreShownAsTheyAreNeverAsMarkup)
{
    const std::string version = R"(Tilewarden <a href="file:///etc/passwd">2.0</a> is available)";
    const std::string address = R"(<b>Open:</b><br><a href="http://example.org/">https://example.org/</a>)";
    QtDialogPresenter dialogs;
    const std::vector<std::pair<std::string, std::function<void()>>> cases {
        {"confirm", [&] { EXPECT_FALSE(dialogs.confirm({version, address, {}, {}})); }},
        {"alert", [&] { dialogs.alert(DialogPresenter::AlertStyle::warning, version, address); }},
        {"informational alert", [&] { dialogs.alert(DialogPresenter::AlertStyle::informational, version, address); }},
    };
    for (const auto& [name, show] : cases) {
        const std::vector<ShownText> texts = textsWhileOpen(show);
        std::vector<QString> shown;
        for (const ShownText& text : texts) {
            EXPECT_FALSE(text.asMarkup) << name << ": " << text.text.toStdString();
            shown.push_back(text.text);
        }
        EXPECT_EQ(shown, (std::vector {QString::fromStdString(version), QString::fromStdString(address)})) << name;
    }
}

// Where a dialog of the presenter stood while it was open.
struct Placement {
    bool found = false;
    QWidget* parent = nullptr;
    Qt::WindowType type = Qt::Widget;
    bool staysOnTop = false;
    bool transient = false;
    bool modal = false;
};

Placement placementWhileOpen(const std::function<void()>& show)
{
    Placement placement;
    int looks = 0;
    std::function<void()> look;
    look = [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible()) {
            if (++looks < 300)
                QTimer::singleShot(10, look);
            return;
        }
        placement = {
            .found = true,
            .parent = dialog->parentWidget(),
            .type = dialog->windowType(),
            .staysOnTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint),
            .transient = dialog->windowHandle() && dialog->windowHandle()->transientParent() != nullptr,
            .modal = dialog->isModal(),
        };
        dialog->close();
    };
    QTimer::singleShot(0, look);
    show();
    return placement;
}

// A dialog transient for a launcher on its way out goes with it: the window manager
// minimises or withdraws it too, and the launcher, kept away by the dialog, never comes
// back. Over a launcher that stays the dialog is its own, and so above it.
TEST(QtDialogPresenterTest, DialogsBelongToTheLauncherOnlyWhileItStays)
{
    QWidget launcher;
    launcher.show();
    bool stays = true;
    QtDialogPresenter dialogs;
    dialogs.setParentWindow(&launcher, [&] { return stays; });
    const DialogPresenter::ListChoice list {"Restore", "Pick one", {{"one", true}}, "Restore", "Cancel"};
    const std::vector<std::pair<std::string, std::function<void()>>> kinds {
        {"alert", [&] { dialogs.alert(DialogPresenter::AlertStyle::informational, "Up to date", "1.4"); }},
        {"confirmation", [&] { dialogs.confirm({"Reset?", "Really", "Reset", "Cancel"}); }},
        {"backup list", [&] { dialogs.chooseFromList(list); }},
        {"save dialog", [&] { dialogs.chooseExportFile("layout.json"); }},
        {"open dialog", [&] { dialogs.chooseImportFile(); }},
    };
    struct Case {
        std::string launcher;
        bool visible;
        bool stays;
        bool owned;
    };
    const std::vector<Case> cases {
        {"shown", true, true, true},
        {"fading out", true, false, false},
        {"hidden", false, false, false},
    };
    for (const Case& c : cases) {
        launcher.setVisible(c.visible);
        stays = c.stays;
        for (const auto& [kind, show] : kinds) {
            const std::string name = kind + " over a launcher " + c.launcher;
            const Placement placement = placementWhileOpen(show);
            ASSERT_TRUE(placement.found) << name;
            EXPECT_EQ(placement.parent, c.owned ? &launcher : nullptr) << name;
            EXPECT_TRUE(placement.staysOnTop) << name;
            EXPECT_TRUE(placement.modal) << name;
            if (!c.owned) {
                EXPECT_EQ(placement.type, Qt::Window) << name << ": a parentless dialog belongs to every window";
                EXPECT_FALSE(placement.transient) << name;
            }
        }
    }
}

} // namespace
