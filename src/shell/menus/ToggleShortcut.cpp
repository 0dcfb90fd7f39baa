/*
 * Turns the shortcut into keys for a menu item or into text for test messages, depending on its
 * kind.
 */
#include "shell/menus/ToggleShortcut.h"

QKeySequence ToggleShortcut::menuKeys() const
{
    if (kind == Kind::x11Key || kind == Kind::desktopBinding)
        return keys;
    if (kind != Kind::portalTrigger || triggerDescription.isEmpty())
        return {};
    // Desktops describe the trigger for people ("Press Super+T", "Ctrl+Alt+Space"); only a
    // text that Qt reads back unchanged is taken for keys.
    const QKeySequence parsed = QKeySequence::fromString(triggerDescription, QKeySequence::PortableText);
    // The count comes first, so `parsed[0]` exists; "Ctrl+K, Ctrl+C" has two chords and is
    // refused.
    if (parsed.count() != 1 || parsed[0].key() == Qt::Key_unknown)
        return {};
    // "ctrl+alt+space" reads back as "Ctrl+Alt+Space" and passes, while "Alt+Ctrl+Space" comes
    // back reordered and is refused.
    if (parsed.toString(QKeySequence::PortableText).compare(triggerDescription, Qt::CaseInsensitive) != 0)
        return {};
    return parsed;
}

std::string ToggleShortcut::toString() const
{
    switch (kind) {
    case Kind::none: return canAddToDesktop ? "none, can add to desktop" : "none";
    case Kind::x11Key: return "x11Key " + keys.toString(QKeySequence::PortableText).toStdString();
    case Kind::desktopBinding: return "desktopBinding " + keys.toString(QKeySequence::PortableText).toStdString();
    case Kind::portalTrigger: return "portalTrigger " + triggerDescription.toStdString();
    }
    return "none";
}
