#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// What the launch context hands GIO for one opening of an application.
struct LaunchContextOptions {
    // The X display the launcher is on; absent off screen and on Wayland, where no startup
    // messages are sent.
    std::optional<std::string> x11Display;
    // X server time of the user's action that asked for the launch; 0 when unknown, and
    // the server's time at the launch is used instead.
    std::uint32_t eventTime = 0;
    // Without an X display: the compositor's activation token for the program about to
    // start (Wayland), handed over in place of a startup id; none when absent or empty.
    std::function<std::optional<std::string>()> activationToken;
};

struct LaunchContextRelease {
    void operator()(GAppLaunchContext* context) const { g_object_unref(context); }
};
using LaunchContextPtr = std::unique_ptr<GAppLaunchContext, LaunchContextRelease>;

// A GIO launch context that, for entries with StartupNotify=true (the only ones GIO asks
// it about), announces the launch on the X display and gives the program its startup id,
// and withdraws the announcement when the program could not be started. An id or token
// that this process was itself started with is never passed on.
LaunchContextPtr makeLaunchContext(LaunchContextOptions options);

// Before launching `info` with a context of makeLaunchContext(): for an entry that announces
// its start and without an X display, asks for the activation token now and puts it in the
// program's environment as XDG_ACTIVATION_TOKEN, where Qt, GTK 4 and SDL programs read it.
// GLib before 2.76 hands the token on only as DESKTOP_STARTUP_ID, and asks for it after
// the environment is made; GIO's startup id is then the same token.
void prepareActivationToken(GAppLaunchContext* context, GAppInfo* info);
