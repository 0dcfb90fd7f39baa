#pragma once

#include <QKeySequence>
#include <QString>

#include <string>

// The key that really shows and hides the launcher, as the menus present it beside the
// "Shortcut" item: only a key that works is shown, and where none does the menus say
// how to bind one instead.
struct ToggleShortcut {
    enum class Kind {
        // No key works: the user binds `tilewarden --toggle` in the desktop's settings.
        none,
        // Grabbed by the program itself on the X11 root window.
        x11Key,
        // Bound by the desktop to `tilewarden --toggle` (GNOME's custom shortcuts).
        desktopBinding,
        // Bound through the desktop portal, described in the desktop's own words.
        portalTrigger,
    };

    Kind kind = Kind::none;
    // x11Key and desktopBinding.
    QKeySequence keys;
    // portalTrigger: the portal's description of the trigger ("Ctrl+Alt+Space"), maybe empty.
    QString triggerDescription;
    // none: the menus may offer to add the binding to the desktop's settings (GNOME).
    bool canAddToDesktop = false;

    static ToggleShortcut x11(QKeySequence keys) { return {Kind::x11Key, std::move(keys), {}, false}; }
    static ToggleShortcut desktop(QKeySequence keys) { return {Kind::desktopBinding, std::move(keys), {}, false}; }
    static ToggleShortcut portal(QString description) { return {Kind::portalTrigger, {}, std::move(description), false}; }

    // The keys to put on a menu item as its shortcut, where they are known as keys: a
    // portal's description counts when it reads as a key sequence exactly.
    QKeySequence menuKeys() const;

    bool operator==(const ToggleShortcut&) const = default;
    // "none", "none, can add to desktop", "x11Key Ctrl+Alt+Space", "portalTrigger Press Super+T": for test messages.
    std::string toString() const;
};
