/*
 * Returns an empty icon for a menu bar's extension button; other widgets, or none, get the proxied
 * style's icon.
 */
#include "shell/menus/MenuBarStyle.h"

#include <QMenuBar>

QIcon MenuBarStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    if (icon == SP_ToolBarHorizontalExtensionButton && qobject_cast<const QMenuBar*>(widget) != nullptr)
        return {};
    return QProxyStyle::standardIcon(icon, option, widget);
}
