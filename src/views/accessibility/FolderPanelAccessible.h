#pragma once

#include "views/accessibility/TileChildren.h"

#include <QAccessibleObject>

class FolderPanel;
class QWidget;

// The open folder as a list named after the folder, whose items are the tiles of its shown
// page. It is a child of the launcher's root only while a folder is open.
class FolderPanelAccessible final : public QAccessibleObject {
public:
    explicit FolderPanelAccessible(FolderPanel* panel);

    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::List; }
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    QAccessibleInterface* tile(const std::string& key) const;

private:
    QWidget& chrome() const;

    mutable TileChildren m_tiles;
};
