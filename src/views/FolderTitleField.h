#pragma once

#include <QLineEdit>

// The open folder's name, editable in place. While it is not being edited, a name too long
// for the field shows from its beginning, cut at the end with an ellipsis: a line edit
// left alone shows the end of a long text, where its cursor last was.
class FolderTitleField final : public QLineEdit {
public:
    explicit FolderTitleField(QWidget* parent = nullptr);

    // What the field shows now: the whole name while it has the keyboard focus, else the
    // name elided to the field's width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textArea() const;
};
