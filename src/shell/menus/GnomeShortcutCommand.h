#pragma once

#include "platform/linux/GnomeCustomShortcut.h"

#include <optional>
#include <string>
#include <string_view>

class DialogPresenter;

// The menu command that gives GNOME a custom shortcut for `tilewarden --toggle` (Ctrl+Alt+
// Space), where the desktop offers no other way to a global key. The user confirms first,
// and an existing shortcut is never replaced: when the keys or the command are taken the
// dialog names what holds them and nothing changes.
class GnomeShortcutCommand {
public:
    static constexpr std::string_view accelerator = "<Control><Alt>space";

    // Whether the desktop named by `currentDesktop` (XDG_CURRENT_DESKTOP, a colon-separated
    // list such as "ubuntu:GNOME") is GNOME, whose settings daemon runs these shortcuts.
    // GNOME's schemas are installed with many programs on other desktops too, where a
    // shortcut written into them would never fire.
    static bool runsOn(std::string_view currentDesktop);

    // `program` is the absolute path of this program.
    GnomeShortcutCommand(GnomeCustomShortcut settings, std::string program);

    // The custom shortcut GNOME already has for the toggle, from this command or the user.
    std::optional<GnomeCustomShortcut::Binding> existing() const;
    // Asks, adds and reports; the binding added, if one was.
    std::optional<GnomeCustomShortcut::Binding> run(DialogPresenter& dialogs);

private:
    GnomeCustomShortcut::Binding wanted() const;

    GnomeCustomShortcut m_settings;
    std::string m_program;
};
