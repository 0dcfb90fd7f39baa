/*
 * Reads and adds custom keyboard shortcuts in GNOME's settings. A shortcut lives in two places: an
 * entry with its name, command and keys at a path of its own, and a list that holds the paths.
 * bindings() walks the list and loads the entries, taken() compares a wanted shortcut with them,
 * and add() refuses on a match, else writes the entry and then the list. Instances come from
 * open(), which checks that both schemas exist; bindings() and add() rely on that and use them
 * without a null test.
 */
#include "platform/linux/GnomeCustomShortcut.h"

#include <gio/gio.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <set>

namespace {

constexpr const char* listKey = "custom-keybindings";

struct SettingsUnref {
    void operator()(GSettings* settings) const { g_object_unref(settings); }
};
using SettingsPointer = std::unique_ptr<GSettings, SettingsUnref>;

struct SchemaUnref {
    void operator()(GSettingsSchema* schema) const { g_settings_schema_unref(schema); }
};
using SchemaPointer = std::unique_ptr<GSettingsSchema, SchemaUnref>;

// TRUE makes the lookup go on into the parent sources; the result is null when none of them knows
// the id.
SchemaPointer lookup(GSettingsSchemaSource* source, std::string_view id)
{
    return SchemaPointer(g_settings_schema_source_lookup(source, std::string(id).c_str(), TRUE));
}

// GSettings aborts on a malformed path, and the list is anyone's to write.
bool validPath(std::string_view path)
{
    return path.size() >= 2 && path.front() == '/' && path.back() == '/' && path.find("//") == std::string_view::npos;
}

std::string stringValue(GSettings* settings, const char* key)
{
    gchar* value = g_settings_get_string(settings, key);
    std::string text = value != nullptr ? value : "";
    g_free(value);
    return text;
}

std::string lower(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// GTK's many names of the same modifier, and the order they are written in once normalised.
std::string canonicalModifier(std::string_view name)
{
    const std::string lowered = lower(name);
    if (lowered == "control" || lowered == "ctrl" || lowered == "ctl" || lowered == "primary")
        return "Control";
    if (lowered == "alt" || lowered == "mod1")
        return "Alt";
    if (lowered == "shift")
        return "Shift";
    if (lowered == "super" || lowered == "mod4")
        return "Super";
    if (lowered == "meta")
        return "Meta";
    if (lowered == "hyper")
        return "Hyper";
    // An unknown modifier is kept, in lower case, so two shortcuts that differ in it stay
    // different.
    return lowered;
}

// A name missing from the table gets 6, the table's length, and so sorts after the known ones.
int modifierRank(const std::string& modifier)
{
    constexpr std::array<std::string_view, 6> order {"Shift", "Control", "Alt", "Super", "Meta", "Hyper"};
    const auto found = std::find(order.begin(), order.end(), modifier);
    return static_cast<int>(found - order.begin());
}

// Splits a command into words by shell quoting rules, without running it. Nothing comes back for
// text that does not parse, such as an unclosed quote or an empty command.
std::optional<std::vector<std::string>> parsedCommand(std::string_view command)
{
    gint count = 0;
    gchar** argv = nullptr;
    if (!g_shell_parse_argv(std::string(command).c_str(), &count, &argv, nullptr))
        return std::nullopt;
    std::vector<std::string> words(argv, argv + count);
    g_strfreev(argv);
    return words;
}

} // namespace

std::optional<GnomeCustomShortcut> GnomeCustomShortcut::open()
{
    return open(nullptr, nullptr);
}

std::optional<GnomeCustomShortcut> GnomeCustomShortcut::open(GSettingsSchemaSource* schemas,
                                                             GSettingsBackend* backend)
{
    GSettingsSchemaSource* source = schemas != nullptr ? schemas : g_settings_schema_source_get_default();
    if (source == nullptr || !lookup(source, listSchema) || !lookup(source, bindingSchema))
        return std::nullopt;
    return GnomeCustomShortcut(source, backend);
}

// Takes a reference of its own on both objects, which the destructor drops. A null backend stays
// null, and GSettings then picks its default one.
GnomeCustomShortcut::GnomeCustomShortcut(GSettingsSchemaSource* schemas, GSettingsBackend* backend)
    : m_schemas(g_settings_schema_source_ref(schemas))
    , m_backend(backend != nullptr ? static_cast<GSettingsBackend*>(g_object_ref(backend)) : nullptr)
{
}

// The source is left with null pointers, so its destructor releases nothing and each reference is
// dropped once.
GnomeCustomShortcut::GnomeCustomShortcut(GnomeCustomShortcut&& other) noexcept
    : m_schemas(std::exchange(other.m_schemas, nullptr))
    , m_backend(std::exchange(other.m_backend, nullptr))
{
}

GnomeCustomShortcut::~GnomeCustomShortcut()
{
    if (m_schemas != nullptr)
        g_settings_schema_source_unref(m_schemas);
    if (m_backend != nullptr)
        g_object_unref(m_backend);
}

std::vector<GnomeCustomShortcut::Binding> GnomeCustomShortcut::bindings() const
{
    const SchemaPointer listSchemaObject = lookup(m_schemas, listSchema);
    const SchemaPointer bindingSchemaObject = lookup(m_schemas, bindingSchema);
    const SettingsPointer list(g_settings_new_full(listSchemaObject.get(), m_backend, nullptr));
    gchar** paths = g_settings_get_strv(list.get(), listKey);
    std::vector<Binding> result;
    for (gchar** path = paths; *path != nullptr; ++path) {
        if (!validPath(*path))
            continue;
        const SettingsPointer entry(g_settings_new_full(bindingSchemaObject.get(), m_backend, *path));
        result.push_back({*path, stringValue(entry.get(), "name"), stringValue(entry.get(), "command"),
                          stringValue(entry.get(), "binding")});
    }
    g_strfreev(paths);
    return result;
}

std::optional<GnomeCustomShortcut::Taken> GnomeCustomShortcut::taken(const Binding& wanted) const
{
    const std::string keys = normalisedAccelerator(wanted.binding);
    const std::vector<Binding> existing = bindings();
    // Two passes, so a clash of keys is reported ahead of a shared command, even if the entry with
    // the same command is listed earlier. Keys that normalise to an empty string match nothing.
    for (const Binding& binding : existing) {
        if (!keys.empty() && normalisedAccelerator(binding.binding) == keys)
            return Taken {Taken::Reason::sameKeys, binding};
    }
    for (const Binding& binding : existing) {
        if (!wanted.command.empty() && sameCommand(binding.command, wanted.command))
            return Taken {Taken::Reason::sameCommand, binding};
    }
    return std::nullopt;
}

Expected<GnomeCustomShortcut::Binding> GnomeCustomShortcut::add(Binding wanted)
{
    if (const auto holder = taken(wanted))
        return Error {"the custom shortcut " + holder->holder.name + " (" + holder->holder.binding + ", "
                      + holder->holder.command + ") is in the way"};

    const SchemaPointer listSchemaObject = lookup(m_schemas, listSchema);
    const SchemaPointer bindingSchemaObject = lookup(m_schemas, bindingSchema);
    const SettingsPointer list(g_settings_new_full(listSchemaObject.get(), m_backend, nullptr));
    gchar** paths = g_settings_get_strv(list.get(), listKey);
    std::vector<std::string> listed(paths, paths + g_strv_length(paths));
    g_strfreev(paths);

    const std::set<std::string> used(listed.begin(), listed.end());
    // Takes the lowest free number: with custom0 and custom2 listed, custom1 is chosen. A path the
    // caller filled in skips the loop.
    for (int n = 0; wanted.path.empty(); ++n) {
        const std::string candidate = std::string(pathPrefix) + "custom" + std::to_string(n) + "/";
        if (!used.contains(candidate))
            wanted.path = candidate;
    }

    const SettingsPointer entry(g_settings_new_full(bindingSchemaObject.get(), m_backend, wanted.path.c_str()));
    // The chain stops at the first refused write, and the return below then leaves the list
    // untouched, so a half-written entry is not announced.
    const bool written = g_settings_set_string(entry.get(), "name", wanted.name.c_str())
        && g_settings_set_string(entry.get(), "command", wanted.command.c_str())
        && g_settings_set_string(entry.get(), "binding", wanted.binding.c_str());
    if (!written)
        return Error {"GNOME's keyboard settings cannot be written"};

    // The entry first, the list last: GNOME picks the shortcut up from the list's change,
    // and by then its settings are complete.
    listed.push_back(wanted.path);
    // These pointers borrow from the strings in listed, which must stay unchanged until the list
    // is written.
    std::vector<const char*> strv;
    for (const std::string& path : listed)
        strv.push_back(path.c_str());
    strv.push_back(nullptr);
    if (!g_settings_set_strv(list.get(), listKey, strv.data()))
        return Error {"GNOME's list of custom shortcuts cannot be written"};
    // GSettings queues its writes; this waits for them, so the shortcut is not lost if the program
    // exits right afterwards.
    g_settings_sync();
    return wanted;
}

// "<Primary><Shift>Space" yields Control and Shift, which are sorted by rank, and comes out as
// "<Shift><Control>space". An unclosed < or modifiers without a key give an empty string.
std::string GnomeCustomShortcut::normalisedAccelerator(std::string_view accelerator)
{
    std::vector<std::string> modifiers;
    std::string_view rest = accelerator;
    while (!rest.empty() && rest.front() == '<') {
        const auto close = rest.find('>');
        if (close == std::string_view::npos)
            return {};
        modifiers.push_back(canonicalModifier(rest.substr(1, close - 1)));
        rest.remove_prefix(close + 1);
    }
    if (rest.empty())
        return {};
    std::sort(modifiers.begin(), modifiers.end(), [](const std::string& a, const std::string& b) {
        return std::pair(modifierRank(a), a) < std::pair(modifierRank(b), b);
    });
    // unique drops equal neighbours, so it needs the sort before it: "<Ctrl><Primary>a" ends as
    // "<Control>a".
    modifiers.erase(std::unique(modifiers.begin(), modifiers.end()), modifiers.end());
    std::string result;
    for (const std::string& modifier : modifiers)
        result += "<" + modifier + ">";
    return result + lower(rest);
}

std::string GnomeCustomShortcut::toggleCommand(std::string_view program)
{
    // Names made of these characters mean the same to a shell unquoted; others are quoted, so
    // "/opt/my app/run" becomes "'/opt/my app/run' --toggle". An empty name is quoted as well.
    const bool plain = !program.empty() && std::all_of(program.begin(), program.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '+';
    });
    if (plain)
        return std::string(program) + " --toggle";
    gchar* quoted = g_shell_quote(std::string(program).c_str());
    std::string command = std::string(quoted) + " --toggle";
    g_free(quoted);
    return command;
}

// Compares the split words, so quoting and spacing do not matter: "'app' --toggle" equals "app
// --toggle". If either text does not parse, the raw texts are compared.
bool GnomeCustomShortcut::sameCommand(std::string_view first, std::string_view second)
{
    const auto a = parsedCommand(first), b = parsedCommand(second);
    if (!a || !b)
        return first == second;
    return *a == *b;
}
