/*
 * Presents the open folder to a screen reader from two sources. Name, bounds and visibility are
 * worked out from the model at each call, while everything about the children is passed to a
 * TileChildren that is given ofOpenFolder as its list of tiles. The chrome widget supplies the
 * window, the accessible parent and the origin for screen coordinates.
 */
#include "views/accessibility/FolderPanelAccessible.h"

#include "model/FolderMetrics.h"
#include "model/LauncherModel.h"
#include "views/FolderPanel.h"
#include "views/accessibility/AccessibleTiles.h"

#include <QWidget>
#include <QWindow>

#include <cmath>

FolderPanelAccessible::FolderPanelAccessible(FolderPanel* panel)
    : QAccessibleObject(panel), m_tiles(*this, panel->model(), panel->chrome(), &accessible_tiles::ofOpenFolder)
{
}

QWidget& FolderPanelAccessible::chrome() const
{
    // Read back from m_tiles, so there is no second pointer to keep in step.
    return m_tiles.surface();
}

QWindow* FolderPanelAccessible::window() const
{
    return chrome().window()->windowHandle();
}

QAccessibleInterface* FolderPanelAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(&chrome());
}

QString FolderPanelAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return {};
    const LauncherModel& model = m_tiles.model();
    const auto folder = model.folder(model.openFolderID());
    // The name is empty while no folder is open, matching the empty rect() and the invisible
    // state().
    return folder ? QString::fromStdString(folder->name) : QString();
}

QRect FolderPanelAccessible::rect() const
{
    const LauncherModel& model = m_tiles.model();
    const auto folder = model.folder(model.openFolderID());
    if (!folder)
        return {};
    const Rect p = FolderMetrics(static_cast<long long>(folder->apps.size()), model.metrics()).panelRect;
    // The panel's rectangle is relative to the chrome, and Qt expects screen coordinates here.
    // Only the corner needs mapping. Each number is rounded by itself: x 10.4 and width 200.6
    // become 10 and 201.
    const QPoint topLeft =
        chrome().mapToGlobal(QPoint(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))));
    return {topLeft, QSize(static_cast<int>(std::lround(p.width)), static_cast<int>(std::lround(p.height)))};
}

QAccessible::State FolderPanelAccessible::state() const
{
    QAccessible::State state;
    state.invisible = !m_tiles.model().openFolderID().has_value();
    return state;
}

int FolderPanelAccessible::childCount() const
{
    return m_tiles.count();
}

QAccessibleInterface* FolderPanelAccessible::child(int index) const
{
    return m_tiles.child(index);
}

int FolderPanelAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return m_tiles.indexOf(child);
}

QAccessibleInterface* FolderPanelAccessible::childAt(int x, int y) const
{
    return m_tiles.at({x, y});
}

QAccessibleInterface* FolderPanelAccessible::focusChild() const
{
    return m_tiles.focused();
}

QAccessibleInterface* FolderPanelAccessible::tile(const std::string& key) const
{
    // LauncherAccessibility::sendFocus() asks here first while a folder is open and turns to the
    // grid if this returns null.
    return m_tiles.forKey(key);
}
