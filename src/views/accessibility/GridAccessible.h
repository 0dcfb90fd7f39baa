#pragma once

#include "views/accessibility/TileChildren.h"

#include <QAccessibleWidget>

class GridLayer;

// The painted grid as a list whose items are the tiles of the shown page; its focused
// child is the tile with the keyboard's ring.
class GridAccessible final : public QAccessibleWidget {
public:
    explicit GridAccessible(GridLayer* grid);

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    // The child of the tile with this key, if it is on the shown page.
    QAccessibleInterface* tile(const std::string& key) const;

private:
    mutable TileChildren m_tiles;
};
