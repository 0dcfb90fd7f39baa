#include "views/accessibility/LauncherAccessibility.h"

#include "model/LauncherModel.h"
#include "views/FolderPanel.h"
#include "views/GridLayer.h"
#include "views/PageDots.h"
#include "views/accessibility/Announcer.h"
#include "views/accessibility/AnnouncerAccessible.h"
#include "views/accessibility/FolderPanelAccessible.h"
#include "views/accessibility/GridAccessible.h"
#include "views/accessibility/PageDotsAccessible.h"
#include "views/accessibility/RootAccessible.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>

namespace {

QAccessibleInterface* makeInterface(const QString& className, QObject* object)
{
    if (className == QLatin1String("GridLayer"))
        return new GridAccessible(static_cast<GridLayer*>(object));
    if (className == QLatin1String("FolderPanel"))
        return new FolderPanelAccessible(static_cast<FolderPanel*>(object));
    if (className == QLatin1String("PageDots"))
        return new PageDotsAccessible(static_cast<PageDots*>(object));
    if (className == QLatin1String("Announcer"))
        return new AnnouncerAccessible(static_cast<Announcer*>(object));
    if (className == QLatin1String("LauncherRootView"))
        return new RootAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

void LauncherAccessibility::installInterfaces()
{
    static const bool installed = [] {
        QAccessible::installFactory(&makeInterface);
        return true;
    }();
    (void)installed;
}

LauncherAccessibility::LauncherAccessibility(LauncherModel& model, GridLayer* grid, FolderPanel* folderPanel,
                                             QWidget* root)
    : QObject(root), m_model(model), m_grid(grid), m_folderPanel(folderPanel), m_announcer(new Announcer(root)),
      m_announcements(model)
{
    installInterfaces();
    model.addObserver(this);
}

LauncherAccessibility::~LauncherAccessibility()
{
    m_model.removeObserver(this);
}

void LauncherAccessibility::modelDidChange(const ModelUpdate& update)
{
    // Followed even while no screen reader listens, so that one starting later hears only
    // what changes from then on.
    const auto sentence = m_announcements.after(update.changes);
    // The focus first: a page turned by the ring is said after the tile it reached.
    if (QAccessible::isActive() && update.changes.has(ModelProperty::focusedID))
        sendFocus();
    if (sentence)
        m_announcer->announce(QString::fromStdString(*sentence));
}

void LauncherAccessibility::sendFocus()
{
    const auto& key = m_model.focusedID();
    QAccessibleInterface* focused = nullptr;
    if (key) {
        // A key of an application names the open folder's tile while a folder is open.
        if (m_model.openFolderID())
            if (auto* panel = dynamic_cast<FolderPanelAccessible*>(QAccessible::queryAccessibleInterface(m_folderPanel)))
                focused = panel->tile(*key);
        if (!focused)
            if (auto* grid = dynamic_cast<GridAccessible*>(QAccessible::queryAccessibleInterface(m_grid)))
                focused = grid->tile(*key);
    }
    if (focused) {
        QAccessibleEvent event(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
        return;
    }
    // Without a ring the focus is where the keyboard is (the search field).
    if (QWidget* widget = QApplication::focusWidget()) {
        QAccessibleEvent event(widget, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}
