#include "platform/linux/LoginItem.h"

#include "catalog/AtomicFile.h"
#include "platform/XdgFolders.h"
#include "platform/linux/SettingsText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <optional>
#include <string_view>
#include <vector>

namespace login_item {

namespace {

// The value of `key` inside the [Desktop Entry] group, with the string escapes undone;
// other groups do not count.
std::optional<std::string> entryValue(const std::string& text, std::string_view key)
{
    std::istringstream lines(text);
    std::string line;
    bool inEntryGroup = false;
    while (std::getline(lines, line)) {
        const std::string_view content = settings_text::trimmed(line);
        if (content.empty() || content.front() == '#')
            continue;
        if (content.front() == '[') {
            inEntryGroup = content == "[Desktop Entry]";
            continue;
        }
        if (!inEntryGroup)
            continue;
        const auto equals = content.find('=');
        if (equals == std::string_view::npos || settings_text::trimmed(content.substr(0, equals)) != key)
            continue;
        return settings_text::kconfigUnescaped(settings_text::trimmed(content.substr(equals + 1)));
    }
    return std::nullopt;
}

bool saysHidden(const std::string& text)
{
    return entryValue(text, "Hidden") == "true";
}

// The arguments of an Exec value: words apart by blanks, a double-quoted one with
// " ` $ \ escaped inside.
std::vector<std::string> execArguments(std::string_view exec)
{
    std::vector<std::string> arguments;
    std::size_t i = 0;
    while (i < exec.size()) {
        while (i < exec.size() && (exec[i] == ' ' || exec[i] == '\t'))
            ++i;
        if (i >= exec.size())
            break;
        std::string argument;
        if (exec[i] == '"') {
            for (++i; i < exec.size() && exec[i] != '"'; ++i) {
                if (exec[i] == '\\' && i + 1 < exec.size())
                    ++i;
                argument += exec[i];
            }
            ++i;
        } else {
            for (; i < exec.size() && exec[i] != ' ' && exec[i] != '\t'; ++i)
                argument += exec[i];
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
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

// A string value's escapes: a backslash doubled, line ends and tabs spelled out.
std::string stringValue(const std::string& value)
{
    std::string escaped;
    for (const char c : value) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\t')
            escaped += "\\t";
        else if (c == '\r')
            escaped += "\\r";
        else
            escaped += c;
    }
    return escaped;
}

std::string entryText(const std::string& program)
{
    // Started at login, the launcher stays out of sight until it is asked for; once the
    // program is removed, TryExec tells the session manager not to try.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tilewarden\n"
           "Exec=" + execArgument(program) + " --background\n"
           "TryExec=" + stringValue(program) + "\n"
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

Expected<bool> renewOlderEntry(const std::string& program)
{
    const auto text = atomic_file::read(autostartPath());
    if (!text || saysHidden(*text))
        return false;
    const auto exec = entryValue(*text, "Exec");
    if (!exec)
        return false;
    const auto arguments = execArguments(*exec);
    if (arguments.empty()
        || std::filesystem::path(arguments.front()).filename() != std::filesystem::path(program).filename())
        return false;
    const bool background = std::find(arguments.begin() + 1, arguments.end(), "--background") != arguments.end();
    if (background && entryValue(*text, "TryExec"))
        return false;
    if (auto written = enable(program); !written)
        return written.error();
    return true;
}

Expected<void> toggle(const std::string& program)
{
    // An entry with Hidden=true counts as off, so toggling rewrites it as a visible one instead of
    // deleting it.
    return isEnabled() ? disable() : enable(program);
}

} // namespace login_item
