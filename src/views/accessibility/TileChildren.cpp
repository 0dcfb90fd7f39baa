/*
 * Maps the tiles the source currently reports to accessible interfaces that stay the same from one
 * query to the next. Lookups by index, key, focus or position take a fresh list from tiles(), pick
 * a tile and pass its key to interfaceFor(), which reuses or creates the interface. Indexes
 * therefore hold just for the current list, while the ids in m_ids last until destruction.
 */
#include "views/accessibility/TileChildren.h"

#include "views/accessibility/TileAccessible.h"

#include <QWidget>

#include <algorithm>

TileChildren::TileChildren(QAccessibleInterface& list, LauncherModel& model, QWidget& surface, Source source)
    : m_list(list), m_model(model), m_surface(surface), m_source(std::move(source))
{
}

TileChildren::~TileChildren()
{
    // Qt's registry owns the interfaces, so they are deleted through their ids. They refer back to
    // this object and must not outlive it.
    for (const auto& [key, id] : m_ids)
        QAccessible::deleteAccessibleInterface(id);
}

int TileChildren::count() const
{
    return static_cast<int>(tiles().size());
}

QAccessibleInterface* TileChildren::child(int index)
{
    const auto shown = tiles();
    if (index < 0 || index >= static_cast<int>(shown.size()))
        return nullptr;
    return interfaceFor(shown[static_cast<std::size_t>(index)].key);
}

int TileChildren::indexOf(const QAccessibleInterface* child) const
{
    const auto* tile = dynamic_cast<const TileAccessible*>(child);
    // The parent is compared before the key, so a tile of another list is rejected even if its key
    // also occurs here.
    if (!tile || &tile->parentList() != &m_list)
        return -1;
    const auto shown = tiles();
    const auto found = std::find_if(shown.begin(), shown.end(),
                                    [&](const AccessibleTile& t) { return t.key == tile->key(); });
    return found == shown.end() ? -1 : static_cast<int>(found - shown.begin());
}

QAccessibleInterface* TileChildren::forKey(const std::string& key)
{
    const auto shown = tiles();
    const bool isShown = std::any_of(shown.begin(), shown.end(), [&](const AccessibleTile& t) { return t.key == key; });
    return isShown ? interfaceFor(key) : nullptr;
}

QAccessibleInterface* TileChildren::focused()
{
    for (const AccessibleTile& tile : tiles()) {
        if (tile.focused)
            return interfaceFor(tile.key);
    }
    return nullptr;
}

QAccessibleInterface* TileChildren::at(QPoint global)
{
    const QPointF local = m_surface.mapFromGlobal(QPointF(global));
    // Where rectangles overlap, the first tile in list order wins.
    for (const AccessibleTile& tile : tiles()) {
        if (tile.rect.contains({local.x(), local.y()}))
            return interfaceFor(tile.key);
    }
    return nullptr;
}

QAccessibleInterface* TileChildren::interfaceFor(const std::string& key)
{
    // Whether the key is on the shown page is not checked here; callers pass keys taken from
    // tiles() or checked against it.
    if (const auto found = m_ids.find(key); found != m_ids.end())
        return QAccessible::accessibleInterface(found->second);
    auto* made = new TileAccessible(*this, key);
    // Registering hands ownership to Qt, so just the id is kept.
    m_ids.emplace(key, QAccessible::registerAccessibleInterface(made));
    return made;
}
