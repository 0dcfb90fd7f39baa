/*
 * Answers accessibility queries about one tile, holding nothing but its key and a reference to the
 * owning TileChildren. text(), rect(), state() and isValid() look the key up afresh through
 * tile(), and a key that is no longer found gives empty answers or an invisible state. Presses go
 * the other way, through the owner to the model. The owner must outlive this object, since even
 * parent() and window() go through it.
 */
#include "views/accessibility/TileAccessible.h"

#include "model/LauncherModel.h"
#include "views/accessibility/TileChildren.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

TileAccessible::TileAccessible(TileChildren& owner, std::string key)
    : m_owner(owner), m_key(std::move(key))
{
}

QAccessibleInterface& TileAccessible::parentList() const
{
    return m_owner.list();
}

std::optional<AccessibleTile> TileAccessible::tile() const
{
    // tiles() returns a new vector that lives until the loop ends, so the match can be moved out
    // without disturbing the owner.
    for (AccessibleTile& tile : m_owner.tiles()) {
        if (tile.key == m_key)
            return std::move(tile);
    }
    return std::nullopt;
}

bool TileAccessible::isValid() const
{
    return tile().has_value();
}

QWindow* TileAccessible::window() const
{
    return m_owner.list().window();
}

QAccessibleInterface* TileAccessible::parent() const
{
    return &m_owner.list();
}

QString TileAccessible::text(QAccessible::Text t) const
{
    const auto shown = tile();
    if (!shown)
        return {};
    switch (t) {
    case QAccessible::Name: return QString::fromStdString(shown->name);
    case QAccessible::Description: return QString::fromStdString(shown->description);
    default: return {};
    }
}

QRect TileAccessible::rect() const
{
    const auto shown = tile();
    if (!shown)
        return {};
    const Rect& r = shown->rect;
    // Tile rectangles are in the surface's coordinates, while Qt expects screen coordinates here.
    // Position and size are rounded separately: x 10.6 with width 20.6 becomes 11 and 21.
    const QPoint topLeft = m_owner.surface().mapToGlobal(QPoint(static_cast<int>(std::lround(r.x)),
                                                                static_cast<int>(std::lround(r.y))));
    return {topLeft, QSize(static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height)))};
}

QAccessible::State TileAccessible::state() const
{
    QAccessible::State state;
    const auto shown = tile();
    if (!shown) {
        state.invisible = true;
        return state;
    }
    state.focusable = true;
    state.selectable = true;
    state.focused = shown->focused;
    // Selection has no state of its own and follows the focus.
    state.selected = shown->focused;
    return state;
}

void* TileAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast must come before the conversion to void*: the action interface is a second base
    // class, so its address can differ from that of this object.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
}

QStringList TileAccessible::actionNames() const
{
    return {pressAction()};
}

void TileAccessible::doAction(const QString& actionName)
{
    if (actionName != pressAction() || !isValid())
        return;
    // The ring goes to the tile first, so that what opens is exactly what a tap would open
    // and the ring is where a user who comes back expects it. Copied: opening may change
    // what this interface reads.
    const std::string key = m_key;
    // Fetched before the model changes, so that neither call below has to read a member of this
    // object.
    LauncherModel& model = m_owner.model();
    model.setFocusedID(key);
    model.activateFocused();
}
