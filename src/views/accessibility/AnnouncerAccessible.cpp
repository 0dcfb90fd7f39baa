/*
 * Answers for an Announcer by asking others: its QObject parent gives the window and the
 * accessible parent, and its stored sentence gives the name.
 */
#include "views/accessibility/AnnouncerAccessible.h"

#include "views/accessibility/Announcer.h"

#include <QWidget>
#include <QWindow>

AnnouncerAccessible::AnnouncerAccessible(Announcer* announcer) : QAccessibleObject(announcer) {}

QWindow* AnnouncerAccessible::window() const
{
    const auto* root = qobject_cast<QWidget*>(object()->parent());
    // windowHandle() is null until the top-level widget has a native window.
    return root ? root->window()->windowHandle() : nullptr;
}

QAccessibleInterface* AnnouncerAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(object()->parent());
}

QString AnnouncerAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name)
        return {};
    return static_cast<const Announcer*>(object())->sentence();
}
