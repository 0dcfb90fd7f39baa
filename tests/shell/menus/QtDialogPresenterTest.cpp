#include "shell/menus/QtDialogPresenter.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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

} // namespace
