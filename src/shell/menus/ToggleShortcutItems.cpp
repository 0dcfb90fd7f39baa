#include "shell/menus/ToggleShortcutItems.h"

#include "localization/L.h"
#include "shell/menus/ClosureMenuItem.h"

#include <QMenu>

namespace toggle_shortcut_items {

void append(QMenu* menu, const ToggleShortcut& shortcut, std::function<void()> choose,
            const std::function<void()>& addToDesktop)
{
    auto* item = new ClosureMenuItem(QString::fromStdString(L::toggleLauncher()), std::move(choose), menu);
    menu->addAction(item);
    // The key is shown beside the item only; it is grabbed or bound elsewhere, and must
    // not act as a shortcut of the menu itself.
    item->setShortcutContext(Qt::WidgetShortcut);
    if (const QKeySequence keys = shortcut.menuKeys(); !keys.isEmpty()) {
        item->setShortcut(keys);
        return;
    }
    if (shortcut.kind == ToggleShortcut::Kind::portalTrigger) {
        // The desktop's words where they are not keys Qt knows: after a tab, where a menu
        // shows an item's shortcut.
        if (!shortcut.triggerDescription.isEmpty())
            item->setText(item->text() + QLatin1Char('\t') + shortcut.triggerDescription);
        return;
    }
    auto* hint = menu->addAction(QString::fromStdString(L::toggleShortcutHint()));
    hint->setEnabled(false);
    if (addToDesktop)
        menu->addAction(new ClosureMenuItem(QString::fromStdString(L::addGnomeShortcut()), addToDesktop, menu));
}

} // namespace toggle_shortcut_items
