#pragma once

#include "views/accessibility/AccessibleTile.h"

#include <QAccessible>
#include <QPoint>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

class LauncherModel;
class QAccessibleInterface;
class QWidget;

// The tiles of one painted list (the grid, or the open folder) as accessible children of
// that list's interface. A tile's interface is made the first time it is asked for and
// kept, keyed like the model keys tiles, for as long as the list lives: a screen reader
// holds on to the ids it was given, and an id that still answers (as invalid, once its tile
// has left the page) is safer than one freed under it. The number kept is bounded by the
// items there are.
class TileChildren {
public:
    using Source = std::function<std::vector<AccessibleTile>(const LauncherModel&)>;

    // `list` is the interface the tiles are children of; `surface` the widget whose
    // coordinates the tiles' rectangles are in. Neither is owned.
    TileChildren(QAccessibleInterface& list, LauncherModel& model, QWidget& surface, Source source);
    ~TileChildren();
    TileChildren(const TileChildren&) = delete;
    TileChildren& operator=(const TileChildren&) = delete;

    std::vector<AccessibleTile> tiles() const { return m_source(m_model); }
    int count() const;
    QAccessibleInterface* child(int index);
    int indexOf(const QAccessibleInterface* child) const;
    // The child of the tile with this key, if it is on the shown page.
    QAccessibleInterface* forKey(const std::string& key);
    // The child with the keyboard's ring.
    QAccessibleInterface* focused();
    // The child at `global`, in screen coordinates.
    QAccessibleInterface* at(QPoint global);

    QAccessibleInterface& list() const { return m_list; }
    LauncherModel& model() const { return m_model; }
    QWidget& surface() const { return m_surface; }

private:
    QAccessibleInterface* interfaceFor(const std::string& key);

    QAccessibleInterface& m_list;
    LauncherModel& m_model;
    QWidget& m_surface;
    Source m_source;
    std::unordered_map<std::string, QAccessible::Id> m_ids;
};
