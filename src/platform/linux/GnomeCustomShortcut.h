#pragma once

#include "base/Expected.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _GSettingsSchemaSource GSettingsSchemaSource;
typedef struct _GSettingsBackend GSettingsBackend;

// GNOME's custom keyboard shortcuts (Settings › Keyboard › Custom Shortcuts), read and
// added through GSettings: the list of paths under the media-keys plugin, and one
// relocatable settings object per path with a name, a command and a binding. The one
// way a program gets a global key on a GNOME session without the portal's global
// shortcuts. Nothing is ever changed or removed, only added.
class GnomeCustomShortcut {
public:
    struct Binding {
        std::string path;
        std::string name;
        std::string command;
        // GTK's accelerator syntax: "<Control><Alt>space".
        std::string binding;
        bool operator==(const Binding&) const = default;
    };

    // Why a binding is not added: what already holds the keys or the command.
    struct Taken {
        enum class Reason { sameKeys, sameCommand };
        Reason reason;
        Binding holder;
    };

    static constexpr std::string_view listSchema = "org.gnome.settings-daemon.plugins.media-keys";
    static constexpr std::string_view bindingSchema = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
    static constexpr std::string_view pathPrefix = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/";

    // The desktop's settings; nothing where GNOME's schemas are not installed (a lookup
    // first, as GSettings aborts the program on a schema it does not know).
    static std::optional<GnomeCustomShortcut> open();
    // The same with a schema source and settings backend of the caller's (both borrowed;
    // null means the defaults).
    static std::optional<GnomeCustomShortcut> open(GSettingsSchemaSource* schemas, GSettingsBackend* backend);

    GnomeCustomShortcut(GnomeCustomShortcut&& other) noexcept;
    GnomeCustomShortcut& operator=(GnomeCustomShortcut&&) = delete;
    GnomeCustomShortcut(const GnomeCustomShortcut&) = delete;
    GnomeCustomShortcut& operator=(const GnomeCustomShortcut&) = delete;
    ~GnomeCustomShortcut();

    // The custom shortcuts in the order of GNOME's list.
    std::vector<Binding> bindings() const;
    // The custom shortcut that stands in the way of `wanted`: one with the same keys, or
    // one that already runs the same command.
    std::optional<Taken> taken(const Binding& wanted) const;
    // Adds `wanted` (its path is chosen here: the first free customN) after the list's
    // entries; refused when taken().
    Expected<Binding> add(Binding wanted);

    // One spelling per accelerator, so that "<Alt><Ctrl>Space" and "<Control><Alt>space"
    // compare equal; empty when it names no key.
    static std::string normalisedAccelerator(std::string_view accelerator);
    // `program --toggle` as GNOME parses a command line, quoted where the path needs it.
    static std::string toggleCommand(std::string_view program);
    // Whether two command lines run the same program with the same arguments, however
    // each is quoted.
    static bool sameCommand(std::string_view first, std::string_view second);

private:
    GnomeCustomShortcut(GSettingsSchemaSource* schemas, GSettingsBackend* backend);

    GSettingsSchemaSource* m_schemas;
    GSettingsBackend* m_backend;
};
