#include "platform/linux/DesktopEntryLauncher.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <memory>

namespace desktop_entry_launcher {

namespace {

struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

} // namespace

std::optional<Error> launch(const std::string& desktopFilePath)
{
    const std::unique_ptr<GDesktopAppInfo, ObjectUnref> info(g_desktop_app_info_new_from_filename(desktopFilePath.c_str()));
    if (!info)
        return Error {desktopFilePath + " is not an application that can be started"};
    const std::unique_ptr<GAppLaunchContext, ObjectUnref> context(g_app_launch_context_new());
    GError* error = nullptr;
    if (g_app_info_launch(G_APP_INFO(info.get()), nullptr, context.get(), &error))
        return std::nullopt;
    Error failure {error != nullptr ? error->message : "the application could not be started"};
    g_clear_error(&error);
    return failure;
}

} // namespace desktop_entry_launcher
