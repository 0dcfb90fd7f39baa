/*
 * Builds the platform parts and hands them to the model as one environment. The chosen rescan mode
 * decides whether completions arrive later through the event loop or before runScan() returns.
 */
#include "shell/ShellServices.h"

#include "catalog/AppScanner.h"
#include "platform/XdgFolders.h"
#include "platform/qt/ThreadBackgroundRunner.h"
#include "shell/AppIcons.h"

namespace {

class CallingThreadRunner final : public BackgroundRunner {
public:
    void runScan(Scan scan, Completion completion) override { completion(scan()); }
};

std::unique_ptr<BackgroundRunner> runnerFor(ShellServices::Rescans rescans)
{
    if (rescans == ShellServices::Rescans::inBackground)
        return std::make_unique<ThreadBackgroundRunner>();
    return std::make_unique<CallingThreadRunner>();
}

} // namespace

ShellServices::ShellServices(PreferencesStore& preferences, Rescans rescans)
    : preferences(preferences)
    , backgroundRunner(runnerFor(rescans))
    , layoutStore(LayoutStore::standard())
{
}

// Defined here, where BackgroundRunner is a complete type, as the unique_ptr needs for deleting
// it.
ShellServices::~ShellServices() = default;

LauncherModelEnvironment ShellServices::environment()
{
    // The runner stays owned by this object, so the environment must not be used after it is gone.
    return {
        .mainQueue = mainQueue,
        .clock = clock,
        .preferences = preferences,
        .backgroundRunner = *backgroundRunner,
        .layoutStore = layoutStore,
        .scan = [] { return AppScanner::scan(); },
        .syncIcons = app_icons::sync,
        .homeFolder = xdg::home,
    };
}
