#pragma once

#include "base/Expected.h"
#include "catalog/Timestamp.h"
#include "platform/FeedDownload.h"
#include "platform/WorkItem.h"
#include "shell/updates/UpdateFeed.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

class DialogPresenter;
class MainQueue;
class PreferencesStore;
class QUrl;

// Tilewarden's own update check: reads a small feed at an address fixed when the program
// is built, and when the feed names a newer version offers to open its web page in the
// browser. Nothing downloaded is ever run. A build without a feed address never touches
// the network. Main thread only.
class UpdateChecker final : public QObject {
public:
    enum class FeedSecurity {
        httpsOnly,
        // Plain http on the loopback interface too: the tests' own feed server.
        loopbackHttpAllowed,
    };

    struct Options {
        std::string feedAddress; // empty: no feed, no network
        std::string version;     // this program's version
        FeedSecurity security = FeedSecurity::httpsOnly;
        // The wall clock that dates the checks; none: the system's.
        std::function<Timestamp()> now = {};
        // What downloads the feed, asked for at the first check; none: the program's
        // network module (feed_download_loader).
        std::function<Expected<std::unique_ptr<FeedDownload>>()> makeDownload = {};
    };

    // While the checker shows a dialog of its own, this flow keeps the launcher away.
    static constexpr const char* flowName = "updates";

    // The settings written by start().
    static constexpr const char* automaticChecksKey = "updateAutomaticChecks";
    static constexpr const char* automaticInstallKey = "updateAutomaticInstall";
    static constexpr const char* checkIntervalKey = "updateCheckInterval";
    static constexpr long long defaultCheckInterval = 86400;
    // When the last scheduled check was made, in seconds since 1970, so that the interval
    // holds across restarts.
    static constexpr const char* lastCheckTimeKey = "updateLastCheckTime";

    // The build's feed address (the TILEWARDEN_UPDATE_FEED build setting) and the
    // application's version.
    static Options buildOptions();

    UpdateChecker(PreferencesStore& preferences, MainQueue& mainQueue, DialogPresenter& dialogs,
                  std::set<std::string>& flows, Options options);
    ~UpdateChecker() override;

    // Hides the launcher; set by ShellMenus before start().
    std::function<void()> hideLauncher;

    // Whether the build was given a feed address; without one the checker does nothing.
    bool hasFeed() const { return !m_options.feedAddress.empty(); }

    // With a feed: writes the settings (automatic installation off and the interval again
    // at every start; automatic checks on unless the user turned them off) and, while
    // automatic checks are on, schedules a check every "updateCheckInterval" seconds,
    // counted from the last one. Without a feed it writes nothing: settings for checks
    // that are never made would only mislead.
    void start();
    // The user's "Check for Updates…": the launcher gets out of the way, the feed is read
    // and the answer shown: up to date, a newer version, or why the check failed. Without
    // a feed nothing happens (no answer can be honest), and the menus offer no such item.
    void checkNow();

    // Whether a request to the feed is under way.
    bool isChecking() const { return m_checking.has_value(); }

private:
    enum class Kind { interactive, scheduled };

    void scheduleNextCheck();
    long long secondsNow() const;
    void fetch(Kind kind);
    void finished(Kind kind, const Expected<UpdateFeed>& feed);
    // Succeeds when the address may be used under the build's rules; else says why not.
    Expected<void> checkAddress(const QUrl& url) const;
    void showUpToDate();
    void showFailure(const Error& error);
    void offer(const UpdateFeed& feed);
    // Before a dialog of the checker's own: the launcher gets out of the way (or stays as
    // the user left it, for the answer to the user's own check) and stays away, through
    // flowName, until endDialogFlow().
    enum class Launcher { hides, staysAsItIs };
    void beginDialogFlow(Launcher launcher);
    void endDialogFlow();

    PreferencesStore& m_preferences;
    MainQueue& m_mainQueue;
    DialogPresenter& m_dialogs;
    std::set<std::string>& m_flows;
    Options m_options;
    std::unique_ptr<FeedDownload> m_download; // made for the first check
    std::optional<Kind> m_checking; // the check whose request is under way
    WorkItemHandle m_scheduled;
    // Deferred work holds this weakly, so it does nothing once the checker is gone.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
