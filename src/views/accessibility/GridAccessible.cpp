/*
 * Adds tile children to the grid's widget interface. Child queries go to a TileChildren fed by
 * ofGrid, and whatever is not overridden, such as bounds and window, keeps QAccessibleWidget's
 * answer.
 */
#include "views/accessibility/GridAccessible.h"

#include "localization/L.h"
#include "views/GridLayer.h"
#include "views/accessibility/AccessibleTiles.h"

GridAccessible::GridAccessible(GridLayer* grid)
    : QAccessibleWidget(grid, QAccessible::List), m_tiles(*this, grid->model(), *grid, &accessible_tiles::ofGrid)
{
}

QString GridAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return QString::fromStdString(L::appGrid());
    // Only the name is replaced; descriptions and other texts still come from the widget.
    return QAccessibleWidget::text(t);
}

int GridAccessible::childCount() const
{
    return m_tiles.count();
}

QAccessibleInterface* GridAccessible::child(int index) const
{
    return m_tiles.child(index);
}

int GridAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return m_tiles.indexOf(child);
}

QAccessibleInterface* GridAccessible::childAt(int x, int y) const
{
    return m_tiles.at({x, y});
}

QAccessibleInterface* GridAccessible::focusChild() const
{
    return m_tiles.focused();
}

QAccessibleInterface* GridAccessible::tile(const std::string& key) const
{
    // Gives sendFocus() the object to raise a focus event on, or null, in which case it falls back
    // to the focused widget.
    return m_tiles.forKey(key);
}
