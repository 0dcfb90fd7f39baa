/*
 * Supplies GIO with a launch context of its own type, which answers the request for a startup id.
 * With an X display, startupNotifyID() builds an id, broadcasts the announcement and returns the
 * id; launchFailed() withdraws it. Without one, the id is an activation token from the caller's
 * function. makeLaunchContext() must create the context, since it attaches the state the other
 * functions read, and prepareActivationToken() has to run before the launch to have any effect on
 * it.
 */
#include "platform/linux/LaunchContext.h"

#include "platform/linux/StartupNotification.h"
#include "platform/linux/X11StartupChannel.h"

#include <gio/gdesktopappinfo.h>

#include <cerrno>
#include <unistd.h>

namespace {

struct ContextState {
    LaunchContextOptions options;
    // The token asked for before the launch (prepareActivationToken), handed to GIO as the
    // startup id instead of asking again.
    std::optional<std::string> preparedToken;
};

// GObject zero-fills the instance and runs no constructors: the state lives behind a
// pointer that the type's finalize deletes.
struct TilewardenLaunchContext {
    // The parent has to be the first member, because GObject treats a pointer to the instance as a
    // pointer to its parent type.
    GAppLaunchContext parent;
    ContextState* state;
};

struct TilewardenLaunchContextClass {
    GAppLaunchContextClass parentClass;
};

// Generates the get_type function and the parent class pointer, and expects the class_init and
// init functions below under exactly these names.
G_DEFINE_TYPE(TilewardenLaunchContext, tilewarden_launch_context, G_TYPE_APP_LAUNCH_CONTEXT)

ContextState& stateOf(GAppLaunchContext* context)
{
    // The cast is unchecked, so `context` must come from makeLaunchContext().
    return *reinterpret_cast<TilewardenLaunchContext*>(context)->state;
}

const LaunchContextOptions& optionsOf(GAppLaunchContext* context)
{
    return stateOf(context).options;
}

// A prepared token is returned again without asking the caller's function. If none was prepared,
// the function is asked now; an absent function or an empty token both count as no token.
std::optional<std::string> activationToken(GAppLaunchContext* context)
{
    ContextState& state = stateOf(context);
    if (state.preparedToken)
        return state.preparedToken;
    const auto token = state.options.activationToken ? state.options.activationToken() : std::nullopt;
    return token && !token->empty() ? token : std::nullopt;
}

std::string text(const char* value)
{
    return value != nullptr ? value : "";
}

std::string fileName(const char* path)
{
    const std::string whole = text(path);
    // Without a slash find_last_of() gives npos, and npos + 1 wraps to 0, so the whole text is
    // kept: "/usr/bin/foo" and "foo" both give "foo".
    return whole.substr(whole.find_last_of('/') + 1);
}

// A theme name, or the file of an icon given by path.
std::string iconOf(GAppInfo* info)
{
    GIcon* icon = g_app_info_get_icon(info);
    // The type checks are false for null, so an application without an icon falls through to the
    // empty text. The names belong to the icon and are not freed, unlike the path below.
    if (G_IS_THEMED_ICON(icon)) {
        const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
        return names != nullptr ? text(names[0]) : "";
    }
    if (G_IS_FILE_ICON(icon)) {
        gchar* path = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(icon)));
        std::string found = text(path);
        g_free(path);
        return found;
    }
    return {};
}

// GIO takes ownership of the returned string and frees it with g_free(), hence g_strdup(). Null
// means the launch goes ahead without a startup id.
char* startupNotifyID(GAppLaunchContext* context, GAppInfo* info, GList* /*files*/)
{
    const LaunchContextOptions& options = optionsOf(context);
    if (!options.x11Display) {
        const auto token = activationToken(context);
        return token ? g_strdup(token->c_str()) : nullptr;
    }
    const auto channel = X11StartupChannel::open(*options.x11Display);
    if (!channel)
        return nullptr;
    // Shared by all contexts of the process, so two launches with the same timestamp still get
    // different ids.
    static unsigned launches = 0;
    startup_notification::Sequence sequence;
    // Settled before the id is made, because the id is built from the same timestamp.
    sequence.timestamp = options.eventTime != 0 ? options.eventTime : channel->serverTime();
    sequence.id = startup_notification::makeId(program_invocation_short_name, static_cast<long>(getpid()), ++launches,
                                               text(g_get_host_name()), sequence.timestamp);
    sequence.name = text(g_app_info_get_name(info));
    sequence.screen = channel->screen();
    sequence.bin = fileName(g_app_info_get_executable(info));
    sequence.icon = iconOf(info);
    sequence.desktop = channel->currentDesktop();
    // Other kinds of GAppInfo have neither a window class nor a desktop file, so these fields keep
    // their initial values.
    if (G_IS_DESKTOP_APP_INFO(info)) {
        sequence.wmClass = text(g_desktop_app_info_get_startup_wm_class(G_DESKTOP_APP_INFO(info)));
        sequence.applicationId = text(g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(info)));
    }
    channel->broadcast(startup_notification::newMessage(sequence));
    return g_strdup(sequence.id.c_str());
}

void launchFailed(GAppLaunchContext* context, const char* startupNotifyID)
{
    const LaunchContextOptions& options = optionsOf(context);
    // Without an X display nothing was broadcast, and without an id there is no announcement to
    // name.
    if (!options.x11Display || startupNotifyID == nullptr)
        return;
    // Without it a taskbar would show the program as starting until its own timeout.
    if (const auto channel = X11StartupChannel::open(*options.x11Display))
        channel->broadcast(startup_notification::removeMessage(startupNotifyID));
}

void finalize(GObject* object)
{
    delete reinterpret_cast<TilewardenLaunchContext*>(object)->state;
    // The parent class must still run its own finalize to release what it holds, such as the
    // launch environment.
    G_OBJECT_CLASS(tilewarden_launch_context_parent_class)->finalize(object);
}

void tilewarden_launch_context_class_init(TilewardenLaunchContextClass* type)
{
    G_OBJECT_CLASS(type)->finalize = finalize;
    G_APP_LAUNCH_CONTEXT_CLASS(type)->get_startup_notify_id = startupNotifyID;
    G_APP_LAUNCH_CONTEXT_CLASS(type)->launch_failed = launchFailed;
}

// The state stays null until makeLaunchContext() sets it right after creation.
void tilewarden_launch_context_init(TilewardenLaunchContext* /*context*/) { }

} // namespace

LaunchContextPtr makeLaunchContext(LaunchContextOptions options)
{
    auto* context = static_cast<TilewardenLaunchContext*>(g_object_new(tilewarden_launch_context_get_type(), nullptr));
    context->state = new ContextState {std::move(options), std::nullopt};
    // Each id and token is good for one launch: one this process was started with is stale.
    g_app_launch_context_unsetenv(&context->parent, "DESKTOP_STARTUP_ID");
    g_app_launch_context_unsetenv(&context->parent, "XDG_ACTIVATION_TOKEN");
    return LaunchContextPtr(&context->parent);
}

void prepareActivationToken(GAppLaunchContext* context, GAppInfo* info)
{
    ContextState& state = stateOf(context);
    // Asks only where the token would be used: the X display has its own ids, and GIO requests no
    // startup id for an entry without StartupNotify.
    if (state.options.x11Display || !G_IS_DESKTOP_APP_INFO(info)
        || !g_desktop_app_info_get_boolean(G_DESKTOP_APP_INFO(info), "StartupNotify"))
        return;
    state.preparedToken = activationToken(context);
    if (state.preparedToken)
        g_app_launch_context_setenv(context, "XDG_ACTIVATION_TOKEN", state.preparedToken->c_str());
}
