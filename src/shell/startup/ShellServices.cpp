#include "shell/startup/ShellServices.h"

#include "catalog/AppScanner.h"
#include "catalog/ScanCacheFile.h"
#include "platform/XdgFolders.h"
#include "platform/qt/ThreadBackgroundRunner.h"
#include "shell/startup/AppIcons.h"
#include "shell/startup/EarlyScan.h"

namespace {

class CallingThreadRunner final : public BackgroundRunner {
public:
    void runScan(Scan scan, Completion completion) override { completion(scan()); }
};

std::unique_ptr<BackgroundRunner> runnerFor(ShellServices::Rescans rescans)
{
    // Rescans are asked for as the launcher shows; they wait until its first frames are
    // drawn. The result comes well within the fade-in all the same.
    if (rescans == ShellServices::Rescans::inBackground)
        return std::make_unique<ThreadBackgroundRunner>(std::chrono::milliseconds(60));
    return std::make_unique<CallingThreadRunner>();
}

} // namespace

ShellServices::ShellServices(PreferencesStore& preferences, Rescans rescans, EarlyScan* firstScan,
                             FileWriter* writer)
    : preferences(preferences)
    , backgroundRunner(runnerFor(rescans))
    , layoutStore(LayoutStore::standard(writer))
    , m_firstScan(firstScan)
{
}

ShellServices::~ShellServices() = default;

LauncherModelEnvironment ShellServices::environment()
{
    return {
        .mainQueue = mainQueue,
        .clock = clock,
        .preferences = preferences,
        .backgroundRunner = *backgroundRunner,
        .layoutStore = layoutStore,
        // The model's first scan runs on the main thread, before any rescan can start on
        // the worker, so only the main thread ever touches the early scan. Scans take
        // turns with the cache, on whichever thread they run.
        .scan =
            [first = m_firstScan, cache = m_firstScan != nullptr ? &m_firstScan->cache() : &scanCache] {
                if (first != nullptr && !first->taken())
                    return first->take();
                std::vector<AppInfo> apps = AppScanner::scan(*cache);
                // Off the start: the first rescan writes down what the start-up scan judged.
                if (first != nullptr && first->cacheFile() != nullptr)
                    first->cacheFile()->saveIfChanged(*cache);
                return apps;
            },
        .syncIcons = app_icons::sync,
        .homeFolder = xdg::home,
    };
}
