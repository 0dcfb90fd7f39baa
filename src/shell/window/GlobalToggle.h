#pragma once

#include "shell/menus/ToggleShortcut.h"

#include <QDBusConnection>
#include <QKeySequence>
#include <QObject>

#include <memory>
#include <optional>
#include <string>

class DialogPresenter;
class GnomeShortcutCommand;
class HotKey;
class PortalGlobalShortcuts;

// The launcher's global toggle, by whichever way this desktop offers one: the key grabbed
// on X11, the desktop portal's global shortcut on Wayland, or a custom shortcut in GNOME's
// settings that runs `tilewarden --toggle`. It tells the menus which key really works.
// Main thread only.
class GlobalToggle final : public QObject {
    Q_OBJECT

public:
    // What is known of the ways to a global key, from which the menus' shortcut follows.
    struct Facts {
        // The key grabbed on X11, when the grab is held.
        std::optional<QKeySequence> x11Key;
        // The portal's description of the bound trigger, when the portal has it bound.
        std::optional<QString> portalTrigger;
        // The keys of a GNOME custom shortcut that runs the toggle.
        std::optional<QKeySequence> desktopBinding;
        // GNOME's settings can be given that custom shortcut from the menus.
        bool gnomeCommandOffered = false;
    };

    struct Options {
        // The bus of the desktop portal.
        QDBusConnection bus = QDBusConnection::sessionBus();
        // This program, as a GNOME custom shortcut runs it.
        std::string program;
    };

    explicit GlobalToggle(Options options, QObject* parent = nullptr);
    ~GlobalToggle() override;

    // Grabs the key on X11; elsewhere asks the portal and looks at GNOME's settings. The
    // portal answers later: changed() follows.
    void start();

    ToggleShortcut shortcut() const { return decide(facts()); }
    // The GNOME command: confirms, adds the custom shortcut, and shows its keys from then on.
    void addToDesktop(DialogPresenter& dialogs);

    static ToggleShortcut decide(const Facts& facts);
    // GTK's "<Control><Alt>space" as Qt's keys; empty when it does not read as one key.
    static QKeySequence keysOfAccelerator(const std::string& accelerator);

Q_SIGNALS:
    void activated();
    // shortcut() may have changed.
    void changed();

private:
    Facts facts() const;
    void lookAtGnomeSettings();

    Options m_options;
    std::unique_ptr<HotKey> m_x11;
    PortalGlobalShortcuts* m_portal = nullptr; // a child
    std::unique_ptr<GnomeShortcutCommand> m_gnome;
    bool m_gnomeDesktop = false;
    std::optional<QKeySequence> m_desktopBinding;
};
