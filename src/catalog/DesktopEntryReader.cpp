#include "catalog/DesktopEntryReader.h"

#include <gio/gdesktopappinfo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct Free {
    void operator()(gpointer memory) const { g_free(memory); }
};
struct KeyFileUnref {
    void operator()(GKeyFile* keys) const { g_key_file_unref(keys); }
};
struct StrvFree {
    void operator()(gchar** strings) const { g_strfreev(strings); }
};

using KeyFile = std::unique_ptr<GKeyFile, KeyFileUnref>;

std::string desktopString(GKeyFile* keys, const char* key)
{
    const std::unique_ptr<gchar, Free> value(g_key_file_get_string(keys, G_KEY_FILE_DESKTOP_GROUP, key, nullptr));
    return value ? std::string(value.get()) : std::string();
}

// The program that Exec starts, split off as GIO splits it; empty when there is none.
std::string execProgram(GKeyFile* keys)
{
    const std::string exec = desktopString(keys, G_KEY_FILE_DESKTOP_KEY_EXEC);
    if (exec.empty())
        return {};
    gchar** parsed = nullptr;
    if (!g_shell_parse_argv(exec.c_str(), nullptr, &parsed, nullptr))
        return {};
    const std::unique_ptr<gchar*, StrvFree> argv(parsed);
    return argv.get()[0] != nullptr ? std::string(argv.get()[0]) : std::string();
}

// The file name of the program an entry runs. GIO's executable is the first word of
// Exec, which may be a path ("/usr/bin/gimp-2.10"); a quoted program is cut at its
// first space there, so it is taken whole from the command line as GIO parses it.
std::string programName(GDesktopAppInfo* info, GKeyFile* keys)
{
    const char* executable = g_app_info_get_executable(G_APP_INFO(info));
    if (executable == nullptr)
        return {};
    const std::string program = *executable == '"' || *executable == '\'' ? execProgram(keys) : executable;
    const std::size_t slash = program.rfind('/');
    return slash == std::string::npos ? program : program.substr(slash + 1);
}

// GIO refuses entries whose Type is not Application or whose TryExec or Exec program
// is missing; should_show covers NoDisplay, OnlyShowIn and NotShowIn (against
// XDG_CURRENT_DESKTOP, which GIO reads once per process). Hidden is ours.
std::optional<AppInfo> judged(GKeyFile* keys, const ScanEntry& entry, const struct stat& file)
{
    const std::unique_ptr<GDesktopAppInfo, ObjectUnref> info(g_desktop_app_info_new_from_keyfile(keys));
    if (!info || g_desktop_app_info_get_is_hidden(info.get()) || !g_app_info_should_show(G_APP_INFO(info.get())))
        return std::nullopt;

    // The localized Name, as g_app_info_get_name() gives it, but without the "Unnamed"
    // placeholder that GIO puts in for a missing or undecodable Name: such an entry
    // breaks the rules and has nothing to show under its icon.
    const std::unique_ptr<gchar, Free> name(g_desktop_app_info_get_locale_string(info.get(), "Name"));
    if (!name || *name == '\0')
        return std::nullopt;

    AppInfo app {entry.path, name.get(), modificationTime(file)};
    if (const char* genericName = g_desktop_app_info_get_generic_name(info.get()))
        app.genericName = genericName;
    if (const char* const* keywords = g_desktop_app_info_get_keywords(info.get())) {
        for (; *keywords != nullptr; ++keywords) {
            if (**keywords != '\0')
                app.keywords.emplace_back(*keywords);
        }
    }
    app.program = programName(info.get(), keys);
    return app;
}

// Only regular files are handed to GIO: opening a FIFO would block the scan.
bool statRegularFile(const std::string& path, struct stat& file)
{
    return ::stat(path.c_str(), &file) == 0 && S_ISREG(file.st_mode);
}

bool isProgram(const std::string& path)
{
    return g_file_test(path.c_str(), G_FILE_TEST_IS_EXECUTABLE) && !g_file_test(path.c_str(), G_FILE_TEST_IS_DIR);
}

} // namespace

std::string DesktopEntryReader::desktopFileId(std::string_view relative)
{
    std::string id(relative);
    std::replace(id.begin(), id.end(), '/', '-');
    return id;
}

bool DesktopEntryReader::isOwnEntry(const ScanEntry& entry) const
{
    return desktopFileId(entry.relative) == ownId;
}

// Every file that carries the extension claims its ID before it is judged, whatever
// the judgement: the first file with an ID is the one that counts, so a user's copy
// that is Hidden, NoDisplay, meant for another desktop or even unreadable hides the
// system's entry of the same ID. That is how a user removes an application from menus.
std::optional<std::string> DesktopEntryReader::identifier(const ScanEntry& entry) const
{
    return desktopFileId(entry.relative);
}

std::optional<AppInfo> DesktopEntryReader::read(const ScanEntry& entry) const
{
    struct stat file {};
    if (!statRegularFile(entry.path, file))
        return std::nullopt;
    const KeyFile keys(g_key_file_new());
    if (!g_key_file_load_from_file(keys.get(), entry.path.c_str(), G_KEY_FILE_NONE, nullptr))
        return std::nullopt;
    return judged(keys.get(), entry, file);
}

EntryJudgement DesktopEntryReader::judge(const ScanEntry& entry, ProgramLookup& programs) const
{
    // What is not a regular file costs nothing to judge again.
    struct stat file {};
    if (!statRegularFile(entry.path, file))
        return {};
    const KeyFile keys(g_key_file_new());
    GError* error = nullptr;
    if (!g_key_file_load_from_file(keys.get(), entry.path.c_str(), G_KEY_FILE_NONE, &error)) {
        // A file that does not parse stays so until it changes; one that could not be
        // read (a full file table, a folder's permissions) may be readable next time.
        const bool parseError = error->domain == G_KEY_FILE_ERROR;
        g_error_free(error);
        return {std::nullopt, parseError};
    }
    // Asked before GIO looks, so that a program that comes or goes meanwhile shows up
    // as a change at the next scan.
    for (const std::string& program : {desktopString(keys.get(), G_KEY_FILE_DESKTOP_KEY_TRY_EXEC), execProgram(keys.get())}) {
        if (!program.empty())
            programs.isFound(program);
    }
    return {judged(keys.get(), entry, file), true};
}

// Names come in the language of the moment, shows depend on the desktop, and programs
// are searched for on PATH and, for relative names, from the working folder.
std::string DesktopEntryReader::judgementContext() const
{
    std::string context;
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "XDG_CURRENT_DESKTOP", "PATH"}) {
        // Unset and empty are told apart: an unset PATH means a default one, an empty one none.
        const char* value = std::getenv(name);
        context += value != nullptr ? std::string("=") + value : std::string("-");
        context += '\0';
    }
    const std::unique_ptr<gchar, Free> folder(g_get_current_dir());
    context += folder.get();
    return context;
}

std::string DesktopEntryReader::locateProgram(const std::string& program, const std::string& foundBefore) const
{
    // Still there, it is still the first or comes after one found earlier on PATH:
    // found either way, which is all that counts.
    if (!foundBefore.empty() && isProgram(foundBefore))
        return foundBefore;
    const std::unique_ptr<gchar, Free> found(g_find_program_in_path(program.c_str()));
    return found ? std::string(found.get()) : std::string();
}
