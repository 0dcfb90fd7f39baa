#include "catalog/DesktopEntryReader.h"

#include <gio/gdesktopappinfo.h>

#include <algorithm>
#include <memory>

namespace {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct Free {
    void operator()(gpointer memory) const { g_free(memory); }
};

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
    // Only regular files are handed to GIO: opening a FIFO would block the scan.
    struct stat file {};
    if (::stat(entry.path.c_str(), &file) != 0 || !S_ISREG(file.st_mode))
        return std::nullopt;

    // GIO refuses entries that cannot be parsed, whose Type is not Application or whose
    // TryExec program is missing; should_show covers NoDisplay, OnlyShowIn and NotShowIn
    // (against XDG_CURRENT_DESKTOP, which GIO reads once per process). Hidden is ours.
    const std::unique_ptr<GDesktopAppInfo, ObjectUnref> info(g_desktop_app_info_new_from_filename(entry.path.c_str()));
    if (!info || g_desktop_app_info_get_is_hidden(info.get()) || !g_app_info_should_show(G_APP_INFO(info.get())))
        return std::nullopt;

    // The localized Name, as g_app_info_get_name() gives it, but without the "Unnamed"
    // placeholder that GIO puts in for a missing or undecodable Name: such an entry
    // breaks the rules and has nothing to show under its icon.
    const std::unique_ptr<gchar, Free> name(g_desktop_app_info_get_locale_string(info.get(), "Name"));
    if (!name || *name == '\0')
        return std::nullopt;

    return AppInfo {entry.path, name.get(), modificationTime(file)};
}
