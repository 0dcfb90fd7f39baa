/*
 * Switches opening at login on and off by writing or removing one desktop entry in the autostart
 * folder. isEnabled() derives the state from that file each time, and toggle() picks enable() or
 * disable() by it, so there is no cached state to keep in step. enable() creates the folder, then
 * has entryText() build the content, with the program quoted by execArgument().
 */
#include "platform/linux/LoginItem.h"

#include "catalog/AtomicFile.h"
#include "platform/XdgFolders.h"
#include "platform/linux/SettingsText.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string_view>

namespace login_item {

namespace {

// Hidden=true inside the [Desktop Entry] group; other groups do not count.
bool saysHidden(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    bool inEntryGroup = false;
    while (std::getline(lines, line)) {
        const std::string_view content = settings_text::trimmed(line);
        if (content.empty() || content.front() == '#')
            continue;
        if (content.front() == '[') {
            // Any other group header clears the flag again, so a Hidden key in an action group is
            // skipped.
            inEntryGroup = content == "[Desktop Entry]";
            continue;
        }
        if (!inEntryGroup)
            continue;
        const auto equals = content.find('=');
        if (equals == std::string_view::npos || settings_text::trimmed(content.substr(0, equals)) != "Hidden")
            continue;
        // The first Hidden key in the group decides, and only the exact text "true" hides the
        // entry.
        return settings_text::trimmed(content.substr(equals + 1)) == "true";
    }
    return false;
}

// An Exec argument quoted by the desktop-entry rules: inside double quotes the
// characters " ` $ \ are escaped, and then every backslash is doubled again because the
// value of a string key is itself escaped.
std::string execArgument(const std::string& program)
{
    // For example, /opt/my $app has a space and a $, so it is first quoted as "/opt/my \$app" and
    // then written as "/opt/my \\$app".
    const bool plain = program.find_first_of(" \t\n\"'\\><~|&;$*?#()`=%") == std::string::npos;
    if (plain)
        return program;
    std::string quoted = "\"";
    for (const char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        // A percent sign starts a field code in Exec, and %% stands for a literal one.
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string escaped;
    for (const char c : quoted) {
        if (c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

} // namespace

std::string autostartPath()
{
    return (std::filesystem::path(xdg::configHome()) / "autostart" / "tilewarden.desktop").string();
}

bool isEnabled()
{
    const auto text = atomic_file::read(autostartPath());
    // A file that is missing or cannot be read counts as not enabled.
    return text && !saysHidden(*text);
}

std::string entryText(const std::string& program)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tilewarden\n"
           "Exec=" + execArgument(program) + "\n"
           "Icon=tilewarden\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

Expected<void> enable(const std::string& program)
{
    const std::filesystem::path path = autostartPath();
    std::error_code error;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return Error {error.message()};
    if (auto written = atomic_file::write(path.string(), entryText(program)); !written)
        return written.error();
    return {};
}

Expected<void> disable()
{
    std::error_code error;
    // Removing a file that does not exist leaves `error` clear, so disabling twice succeeds.
    std::filesystem::remove(autostartPath(), error);
    if (error)
        return Error {error.message()};
    return {};
}

Expected<void> toggle(const std::string& program)
{
    // An entry with Hidden=true counts as off, so toggling rewrites it as a visible one instead of
    // deleting it.
    return isEnabled() ? disable() : enable(program);
}

} // namespace login_item
