#include "shell/updates/UpdateChecker.h"

#include "localization/L.h"
#include "platform/MainQueue.h"
#include "platform/LoopbackHost.h"
#include "platform/PreferencesStore.h"
#include "shell/menus/DialogPresenter.h"
#include "shell/startup/ProgramVersion.h"
#include "shell/updates/FeedDownloadLoader.h"

#include <QUrl>

#include <algorithm>
#include <chrono>

#ifndef TILEWARDEN_UPDATE_FEED
#define TILEWARDEN_UPDATE_FEED ""
#endif

namespace {

// A feed is a few hundred bytes; anything much larger is not one.
constexpr std::size_t largestFeed = 64 * 1024;
constexpr int transferTimeoutMs = 30'000;

} // namespace

UpdateChecker::Options UpdateChecker::buildOptions()
{
    return {.feedAddress = TILEWARDEN_UPDATE_FEED,
            .version = programVersion,
            .security = FeedSecurity::httpsOnly};
}

UpdateChecker::UpdateChecker(PreferencesStore& preferences, MainQueue& mainQueue, DialogPresenter& dialogs,
                             std::set<std::string>& flows, Options options)
    : m_preferences(preferences)
    , m_mainQueue(mainQueue)
    , m_dialogs(dialogs)
    , m_flows(flows)
    , m_options(std::move(options))
{
}

UpdateChecker::~UpdateChecker()
{
    if (m_scheduled)
        m_scheduled->cancel();
}

void UpdateChecker::start()
{
    if (!hasFeed())
        return;
    // Automatic checks are on unless the user has turned them off.
    if (!m_preferences.boolean(automaticChecksKey))
        m_preferences.setBoolean(automaticChecksKey, true);
    m_preferences.setBoolean(automaticInstallKey, false);
    m_preferences.setInteger(checkIntervalKey, defaultCheckInterval);
    scheduleNextCheck();
}

long long UpdateChecker::secondsNow() const
{
    const Timestamp now = m_options.now ? m_options.now() : std::chrono::system_clock::now();
    return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
}

void UpdateChecker::scheduleNextCheck()
{
    if (!hasFeed() || !m_preferences.boolean(automaticChecksKey).value_or(false))
        return;
    const long long interval
        = std::clamp(m_preferences.integer(checkIntervalKey).value_or(defaultCheckInterval), 3600LL, 366 * 86400LL);
    // The interval runs from the last check, in this run or an earlier one. A last check
    // dated after now (the clock was wrong, or has been set back) counts as made now.
    // Without a record, the first interval starts now.
    const long long now = secondsNow();
    long long delay = interval;
    if (const auto last = m_preferences.integer(lastCheckTimeKey); last && *last <= now)
        delay = *last <= now - interval ? 0 : *last + interval - now;
    else
        m_preferences.setInteger(lastCheckTimeKey, now);
    m_scheduled = m_mainQueue.submit(
        [this, alive = std::weak_ptr<int>(m_lifetime)] {
            if (!alive.lock())
                return;
            if (!isChecking()) {
                m_preferences.setInteger(lastCheckTimeKey, secondsNow());
                fetch(Kind::scheduled);
            }
            scheduleNextCheck();
        },
        static_cast<double>(delay));
}

void UpdateChecker::beginDialogFlow(Launcher launcher)
{
    m_flows.insert(flowName);
    if (launcher == Launcher::hides && hideLauncher)
        hideLauncher();
    m_dialogs.activate();
}

// May be called more than once for one flow, since erasing an absent name does nothing. The
// functions that show a dialog end the flow themselves, and finished() ends it again for the paths
// without one.
void UpdateChecker::endDialogFlow()
{
    m_flows.erase(flowName);
}

void UpdateChecker::checkNow()
{
    if (!hasFeed())
        return;
    // The launcher gets out of the way at once, but the flow waits for the answer: while
    // the feed is read (as long as the transfer's time-out) there is no window to bring
    // forward, and the launcher can be summoned again. The answer then shows above it.
    if (hideLauncher)
        hideLauncher();
    fetch(Kind::interactive);
}

Expected<void> UpdateChecker::checkAddress(const QUrl& url) const
{
    if (!url.isValid() || url.host().isEmpty())
        return Error {L::updateAddressInvalid()};
    if (url.scheme() == QLatin1String("https"))
        return {};
    if (url.scheme() == QLatin1String("http") && m_options.security == FeedSecurity::loopbackHttpAllowed
        && isLoopbackHost(url.host().toStdString()))
        return {};
    return Error {L::updateAddressNotHttps()};
}

void UpdateChecker::fetch(Kind kind)
{
    const QUrl url(QString::fromStdString(m_options.feedAddress), QUrl::StrictMode);
    if (const auto address = checkAddress(url); !address) {
        finished(kind, address.error());
        return;
    }
    if (m_checking) {
        // One request at a time; an interactive check waits for no scheduled one.
        if (kind == Kind::scheduled)
            return;
        m_download->abort();
        m_checking.reset();
    }
    // Made for the first check, not at start: most starts check nothing, and the network
    // library is a megabyte of memory and a millisecond of loading.
    if (!m_download) {
        auto made = m_options.makeDownload
                        ? m_options.makeDownload()
                        : feed_download_loader::load(feed_download_loader::folders());
        if (!made) {
            finished(kind, Error {L::updateServerUnreachable() + "\n" + made.error().description});
            return;
        }
        m_download = std::move(made.value());
    }
    m_checking = kind;
    m_download->start(url.toString(QUrl::FullyEncoded).toStdString(), transferTimeoutMs, largestFeed,
                      [this, kind](FeedDownload::Result result) {
                          m_checking.reset();
                          if (result.status != 0 && result.status != 200) {
                              finished(kind, Error {L::updateServerStatus(result.status)});
                          } else if (!result.failure.empty()) {
                              // The network library's own words for the failure, which Qt
                              // translates, under ours.
                              finished(kind, Error {L::updateServerUnreachable() + "\n" + result.failure});
                          } else if (result.status == 0) {
                              finished(kind, Error {L::updateNoHttpAnswer()});
                          } else if (result.body.empty()) {
                              finished(kind, Error {L::updateFeedEmpty()});
                          } else {
                              finished(kind, UpdateFeed::parse(result.body));
                          }
                      });
}

void UpdateChecker::finished(Kind kind, const Expected<UpdateFeed>& feed)
{
    const bool newer = feed && compareVersions(feed->version, m_options.version) > 0;
    if (kind == Kind::scheduled) {
        // Found on its own: the offer comes forward only for a newer version.
        if (newer) {
            beginDialogFlow(Launcher::hides);
            offer(*feed);
        }
        endDialogFlow();
        return;
    }
    beginDialogFlow(Launcher::staysAsItIs);
    if (!feed)
        showFailure(feed.error());
    else if (newer)
        offer(*feed);
    else
        showUpToDate();
    endDialogFlow();
}

void UpdateChecker::showUpToDate()
{
    const std::string version = m_options.version.empty() ? "0" : m_options.version;
    m_dialogs.alert(DialogPresenter::AlertStyle::informational, L::upToDate(), L::upToDateMessage(version));
    endDialogFlow();
}

void UpdateChecker::showFailure(const Error& error)
{
    m_dialogs.alert(DialogPresenter::AlertStyle::warning, L::updateCheckFailed(), error.description);
    endDialogFlow();
}

void UpdateChecker::offer(const UpdateFeed& feed)
{
    const QUrl page(QString::fromStdString(feed.url), QUrl::StrictMode);
    // The page address comes from the downloaded feed, so it must pass the same rules as the
    // feed's address before it is offered.
    if (const auto address = checkAddress(page); !address) {
        showFailure(address.error());
        return;
    }
    // The version the feed names and where it can be had; opening happens in the browser.
    // Both come from the feed: the dialogs show them as plain text, never as links.
    const bool open = m_dialogs.confirm({
        .message = L::updateAvailableMessage(feed.version),
        .informative = L::updateDownloadMessage(feed.url),
        .confirmButton = {},
        .cancelButton = {},
    });
    if (open)
        m_dialogs.openInBrowser(page.toString(QUrl::FullyEncoded).toStdString());
    endDialogFlow();
}
