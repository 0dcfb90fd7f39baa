/*
 * Offers to add the toggle's custom shortcut to GNOME and reports how that went. One Binding built
 * by wanted() serves both as the question put to the settings and as the entry added, so check and
 * change cannot drift apart. Control in run() goes from the check for a holder, through the user's
 * consent, to the write, and leaves at the first step that fails.
 */
#include "shell/menus/GnomeShortcutCommand.h"

#include "localization/L.h"
#include "shell/menus/DialogPresenter.h"

#include <algorithm>
#include <cctype>

GnomeShortcutCommand::GnomeShortcutCommand(GnomeCustomShortcut settings, std::string program)
    : m_settings(std::move(settings))
    , m_program(std::move(program))
{
}

bool GnomeShortcutCommand::runsOn(std::string_view currentDesktop)
{
    constexpr std::string_view gnome = "GNOME";
    const auto sameLetters = [](char a, char b) {
        // std::toupper is undefined for negative values, which a plain char can hold, hence the
        // casts.
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    };
    while (!currentDesktop.empty()) {
        const auto colon = currentDesktop.find(':');
        const std::string_view name = currentDesktop.substr(0, colon);
        // Whole names are compared: "ubuntu:GNOME" yields "ubuntu", then "GNOME", which matches,
        // while "GNOME-Classic" alone does not.
        if (std::ranges::equal(name, gnome, sameLetters))
            return true;
        // After the last name the view becomes empty, which ends the loop.
        currentDesktop = colon == std::string_view::npos ? std::string_view() : currentDesktop.substr(colon + 1);
    }
    return false;
}

GnomeCustomShortcut::Binding GnomeShortcutCommand::wanted() const
{
    return {.path = {},
            .name = "Tilewarden",
            .command = GnomeCustomShortcut::toggleCommand(m_program),
            .binding = std::string(accelerator)};
}

std::optional<GnomeCustomShortcut::Binding> GnomeShortcutCommand::existing() const
{
    // Keys are left empty so that the lookup concerns the command, whatever keys the user gave it.
    const GnomeCustomShortcut::Binding command {.path = {}, .name = {}, .command = wanted().command, .binding = {}};
    if (const auto taken = m_settings.taken(command))
        return taken->holder;
    return std::nullopt;
}

std::optional<GnomeCustomShortcut::Binding> GnomeShortcutCommand::run(DialogPresenter& dialogs)
{
    dialogs.activate();
    // Refused before asking: a question whose answer cannot be carried out helps nobody.
    if (const auto taken = m_settings.taken(wanted())) {
        const bool sameKeys = taken->reason == GnomeCustomShortcut::Taken::Reason::sameKeys;
        // A shortcut without a name is shown by its settings path, so the alert can still identify
        // it.
        const std::string& name = taken->holder.name.empty() ? taken->holder.path : taken->holder.name;
        dialogs.alert(DialogPresenter::AlertStyle::informational,
                      sameKeys ? L::gnomeKeysTaken(name) : L::gnomeAlreadyAdded(name), taken->holder.command);
        return std::nullopt;
    }
    const bool confirmed = dialogs.confirm({
        .message = L::gnomeShortcutTitle(),
        .informative = L::gnomeShortcutMessage(),
        .confirmButton = L::addButton(),
        .cancelButton = L::cancel(),
    });
    if (!confirmed)
        return std::nullopt;
    auto added = m_settings.add(wanted());
    if (!added) {
        dialogs.alert(DialogPresenter::AlertStyle::warning, L::gnomeShortcutNotAdded(), added.error().description);
        return std::nullopt;
    }
    return std::move(added).value();
}
