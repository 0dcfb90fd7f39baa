/*
 * Runs UpdateChecker against a small HTTP server on the loopback interface, with its dialogs
 * recorded instead of shown. Two kinds of time are in play: the schedule follows the virtual
 * queue, which tests advance by hand, while the transfer needs the real Qt event loop, so tests
 * wait for it with qWaitFor. A check begins with checkNow() or with start() and an advanced queue;
 * afterwards the dialog log, the launcher's hides, the flows and the preferences are compared. The
 * last tests cover the comparison of versions and the parsing of the feed by themselves.
 */
#include "shell/updates/UpdateChecker.h"

#include "catalog/MemoryPreferencesStore.h"
#include "localization/L.h"
#include "shell/menus/MenuTestSupport.h"
#include "shell/updates/FeedDownloadLoader.h"
#include "support/VirtualMainQueue.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

using menu_test::FakeDialogs;

// A feed on the loopback interface that answers every request with one canned
// HTTP response, and counts the requests.
class FeedServer {
public:
    // The response is sent exactly as given, so a test can supply any status or body. The handlers
    // capture this, so the server has to stay where it was built.
    explicit FeedServer(QByteArray response)
        : m_response(std::move(response))
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    m_received += socket->readAll();
                    // A request can arrive in pieces, so the bytes are gathered until the blank
                    // line that ends an HTTP header. One buffer serves all connections, so
                    // requests have to come one after another; clearing it keeps the next request
                    // from being counted too early.
                    if (!m_received.contains("\r\n\r\n"))
                        return;
                    ++requests;
                    m_received.clear();
                    socket->write(m_response);
                    socket->disconnectFromHost();
                });
                // The socket is still sending its own signal at this point, so its deletion is put
                // off.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    static QByteArray response(int status, const QByteArray& reason, const QByteArray& body)
    {
        return "HTTP/1.1 " + QByteArray::number(status) + " " + reason + "\r\nContent-Type: application/json\r\n"
               "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    std::string address() const { return "http://127.0.0.1:" + std::to_string(m_server.serverPort()) + "/feed.json"; }

    int requests = 0;

private:
    QTcpServer m_server;
    QByteArray m_response;
    QByteArray m_received;
};

// A port that nobody listens on.
std::string closedPortAddress()
{
    // Listening without a port number lets the system pick a free one; closing the server then
    // leaves that port without a listener, so a connection to it is refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const auto port = server.serverPort();
    server.close();
    return "http://127.0.0.1:" + std::to_string(port) + "/feed.json";
}

class UpdateCheckerTest : public ::testing::Test {
protected:
    // Lets the dialogs look into the same set of flows the checker changes. flowWhileShown then
    // records, for each dialog, whether the updates flow was present while it was open.
    UpdateCheckerTest()
    {
        L::setLanguage(AppLanguage::en);
        dialogs.flows = &flows;
        dialogs.watchedFlow = "updates";
    }

    // The checker believes it is version 1.4 and takes the time from the queue, so advancing the
    // queue moves both its schedule and its clock. Plain http is accepted on the loopback
    // interface by default, since FeedServer speaks nothing else.
    UpdateChecker& makeChecker(std::string feed,
                               UpdateChecker::FeedSecurity security = UpdateChecker::FeedSecurity::loopbackHttpAllowed)
    {
        // The old checker has to be gone before the new one is built on the same store, queue and
        // flows; the assignment below would destroy it only after the new one exists.
        checker.reset();
        checker = std::make_unique<UpdateChecker>(
            preferences, queue, dialogs, flows,
            UpdateChecker::Options {std::move(feed), "1.4", security, [this] { return queue.now(); },
                                    [] { return feed_download_loader::load({TILEWARDEN_NETWORK_MODULE_DIR}); }});
        checker->hideLauncher = [this] { ++hides; };
        return *checker;
    }

    // Runs the event loop until the check has shown its answer.
    void waitForAnswer()
    {
        // Waits for both conditions, because the check can be over while its answer still holds
        // the updates flow. Call it after the check has begun: with no check running it returns at
        // once. The limit is ten seconds of real time.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !checker->isChecking() && !flows.contains("updates"); }, 10'000));
    }

    MemoryPreferencesStore preferences;
    VirtualMainQueue queue;
    FakeDialogs dialogs;
    std::set<std::string> flows;
    std::unique_ptr<UpdateChecker> checker;
    int hides = 0;
};

const std::string upToDate = "alert You're up to date / Tilewarden 1.4 is the latest version.";

TEST_F(UpdateCheckerTest, AnswersFromTheFeed)
{
    struct Case {
        std::string name;
        QByteArray response;
        std::vector<std::string> expected; // starts with; a trailing "…" allows any ending
    };
    // Versions are compared with 1.4 number by number: 1.3.9 is older because 3 is less than 4,
    // and 1.10 is newer because 10 is more than 4, although as text it would sort first. The last
    // row shows that the download page must use HTTPS even where the feed itself may not.
    const std::vector<Case> cases {
        {"same version", FeedServer::response(200, "OK", R"({"version": "1.4", "url": "https://example.org/"})"),
         {upToDate}},
        {"older version", FeedServer::response(200, "OK", R"({"version": "1.3.9", "url": "https://example.org/"})"),
         {upToDate}},
        {"newer version", FeedServer::response(200, "OK", R"({"version": "1.10", "url": "https://example.org/get"})"),
         {"confirm Tilewarden 1.10 is available / You can download it from its web page:\nhttps://example.org/get [|]"}},
        {"not found", FeedServer::response(404, "Not Found", "nothing here"),
         {"warning Can't Check for Updates / The update server answered with HTTP status 404."}},
        {"server error", FeedServer::response(500, "Internal Server Error", ""),
         {"warning Can't Check for Updates / The update server answered with HTTP status 500."}},
        {"empty body", FeedServer::response(200, "OK", ""),
         {"warning Can't Check for Updates / The update feed is empty."}},
        {"not a feed", FeedServer::response(200, "OK", "<html>"),
         {"warning Can't Check for Updates / The update feed is not a valid update document."}},
        {"insecure download page", FeedServer::response(200, "OK", R"({"version": "2.0", "url": "http://example.org/"})"),
         {"warning Can't Check for Updates / The update address does not use HTTPS."}},
    };
    for (const auto& c : cases) {
        FeedServer server(c.response);
        // The fixture lives through the whole loop, so the records of the previous row are
        // cleared. The hides are left to add up and are compared with the number of rows at the
        // end.
        dialogs.log.clear();
        dialogs.flowWhileShown.clear();
        makeChecker(server.address());
        checker->checkNow();
        waitForAnswer();
        EXPECT_EQ(server.requests, 1) << c.name;
        EXPECT_EQ(dialogs.shown(), c.expected) << c.name;
        // The launcher stayed away while the answer was shown, and may come back now.
        EXPECT_EQ(dialogs.flowWhileShown, std::vector<bool>(c.expected.size(), true)) << c.name;
        EXPECT_FALSE(flows.contains("updates")) << c.name;
    }
    EXPECT_EQ(hides, static_cast<int>(cases.size()));
}

TEST_F(UpdateCheckerTest, ANewerVersionOpensItsPageOnlyWhenTheUserSaysSo)
{
    FeedServer server(FeedServer::response(200, "OK", R"({"version": "2.0", "url": "https://example.org/get"})"));
    makeChecker(server.address());
    // Answers the offer with yes, and the page is then opened as the last thing logged. Without a
    // prepared answer the offer counts as declined, as in the newer version row of
    // AnswersFromTheFeed.
    dialogs.confirmAnswers = {true};
    checker->checkNow();
    waitForAnswer();
    EXPECT_EQ(dialogs.shown().back(), "browser https://example.org/get");
}

// The feed can take as long as the transfer's time-out: meanwhile there is no window to
// bring forward, and the launcher must come when summoned.
TEST_F(UpdateCheckerTest, TheUsersCheckKeepsTheLauncherAwayOnlyWhileItsAnswerIsOpen)
{
    FeedServer server(FeedServer::response(200, "OK", R"({"version": "1.4", "url": "https://example.org/get"})"));
    makeChecker(server.address());
    checker->checkNow();
    // No event loop has run since checkNow(), so the feed cannot have answered yet and these lines
    // see the state in the middle of a check.
    EXPECT_EQ(hides, 1) << "the launcher gets out of the way at once";
    EXPECT_TRUE(checker->isChecking());
    EXPECT_TRUE(flows.empty()) << "nothing keeps the launcher away while the feed is read";
    waitForAnswer();
    EXPECT_EQ(dialogs.flowWhileShown, std::vector {true});
    EXPECT_EQ(hides, 1) << "a launcher summoned meanwhile stays, under the answer";
    EXPECT_TRUE(flows.empty());
}

TEST_F(UpdateCheckerTest, AFeedThatCannotBeReachedIsAFailureNotUpToDate)
{
    makeChecker(closedPortAddress());
    checker->checkNow();
    waitForAnswer();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].rfind("warning Can't Check for Updates / ", 0), 0u) << dialogs.shown()[0];
    // The reason after the lead comes from the network layer and is not fixed here, but there has
    // to be one.
    EXPECT_GT(dialogs.shown()[0].size(), std::string("warning Can't Check for Updates / ").size());
    EXPECT_EQ(dialogs.flowWhileShown, std::vector {true});
}

TEST_F(UpdateCheckerTest, ABuildWithoutAFeedClaimsNothingWritesNothingAndLoadsNoNetwork)
{
    int downloadsMade = 0;
    // Built by hand instead of with makeChecker(), so that the closure that loads the network
    // module can count its calls. With an empty address neither start(), nor the user's check, nor
    // 400 days of queue time may reach it.
    checker = std::make_unique<UpdateChecker>(
        preferences, queue, dialogs, flows,
        UpdateChecker::Options {"", "1.4", UpdateChecker::FeedSecurity::loopbackHttpAllowed,
                                [this] { return queue.now(); },
                                [&downloadsMade] {
                                    ++downloadsMade;
                                    return feed_download_loader::load({TILEWARDEN_NETWORK_MODULE_DIR});
                                }});
    checker->hideLauncher = [this] { ++hides; };
    EXPECT_FALSE(checker->hasFeed());
    checker->start();
    checker->checkNow();
    queue.advance(400 * 86400.0);
    EXPECT_FALSE(checker->isChecking());
    EXPECT_EQ(dialogs.log, std::vector<std::string> {});
    EXPECT_EQ(hides, 0);
    EXPECT_TRUE(flows.empty());
    EXPECT_EQ(downloadsMade, 0);
    for (const char* key : {UpdateChecker::automaticChecksKey, UpdateChecker::automaticInstallKey,
                            UpdateChecker::checkIntervalKey, UpdateChecker::lastCheckTimeKey})
        EXPECT_FALSE(preferences.contains(key)) << key;
}

TEST_F(UpdateCheckerTest, TheProgramsCheckerComparesTheVersionTheBuildWasGiven)
{
    // A feed naming an old version, so that the answer names the build's own.
    FeedServer server(FeedServer::response(200, "OK", R"({"version": "0.0.1", "url": "https://example.org/"})"));
    // Starts from the program's own options, so the version is the one under test. The address,
    // the security rule and the loader are replaced, as the check has to reach the local server.
    UpdateChecker::Options options = UpdateChecker::buildOptions();
    options.feedAddress = server.address();
    options.security = UpdateChecker::FeedSecurity::loopbackHttpAllowed;
    options.makeDownload = [] { return feed_download_loader::load({TILEWARDEN_NETWORK_MODULE_DIR}); };
    UpdateChecker programChecker(preferences, queue, dialogs, flows, options);
    programChecker.checkNow();
    // waitForAnswer() watches the fixture's checker, which is not set here, so this waits for
    // programChecker itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !programChecker.isChecking() && !flows.contains("updates"); }, 10'000));
    EXPECT_EQ(dialogs.shown(), (std::vector<std::string> {"alert You're up to date / Tilewarden "
                                                          TILEWARDEN_PROJECT_VERSION " is the latest version."}));
}

TEST_F(UpdateCheckerTest, PlainHttpIsRefusedOutsideTheTests)
{
    FeedServer server(FeedServer::response(200, "OK", R"({"version": "9", "url": "https://example.org/"})"));
    makeChecker(server.address(), UpdateChecker::FeedSecurity::httpsOnly);
    checker->checkNow();
    waitForAnswer();
    // The server is listening and would count a request, so zero shows that the address is refused
    // before anything is sent.
    EXPECT_EQ(server.requests, 0);
    EXPECT_EQ(dialogs.shown(),
              (std::vector<std::string> {"warning Can't Check for Updates / The update address does not use HTTPS."}));

    // Nor is plain http to another machine accepted under the tests' rule.
    dialogs.log.clear();
    makeChecker("http://example.org/feed.json");
    // The refusal is already logged when checkNow() returns, so there is nothing to wait for.
    checker->checkNow();
    EXPECT_EQ(dialogs.shown(),
              (std::vector<std::string> {"warning Can't Check for Updates / The update address does not use HTTPS."}));
}

TEST_F(UpdateCheckerTest, StartWritesTheSettingsAndSchedulesChecks)
{
    FeedServer server(FeedServer::response(200, "OK", R"({"version": "1.5", "url": "https://example.org/"})"));
    // Stored as true beforehand to show that start() overwrites it with false, whereas a stored
    // choice about automatic checks is kept, as AutomaticChecksTurnedOffStayOff shows.
    preferences.setBoolean("updateAutomaticInstall", true);
    makeChecker(server.address());
    checker->start();
    EXPECT_EQ(preferences.boolean("updateAutomaticChecks"), true);
    EXPECT_EQ(preferences.boolean("updateAutomaticInstall"), false);
    EXPECT_EQ(preferences.integer("updateCheckInterval"), 86400);

    queue.advance(86399);
    EXPECT_EQ(server.requests, 0);
    queue.advance(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown().empty(); }, 10'000));
    waitForAnswer();
    // Found on its own: the launcher gets out of the way before the offer.
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(dialogs.shown(), (std::vector<std::string> {
                                   "confirm Tilewarden 1.5 is available / You can download it from its web page:\n"
                                   "https://example.org/ [|]"}));
    EXPECT_EQ(dialogs.flowWhileShown, std::vector {true});
    // And the next one a day later.
    EXPECT_EQ(queue.pendingCount(), 1u);
}

TEST_F(UpdateCheckerTest, AnswersInTheUsersLanguage)
{
    struct Case {
        AppLanguage language;
        QByteArray response;
        std::string expected;
    };
    const std::vector<Case> cases {
        {AppLanguage::de, FeedServer::response(200, "OK", R"({"version": "2.0", "url": "https://example.org/"})"),
         "confirm Tilewarden 2.0 ist verfügbar / Sie können es von seiner Webseite laden:\nhttps://example.org/ [|]"},
        {AppLanguage::de, FeedServer::response(404, "Not Found", ""),
         "warning Suche nach Updates nicht möglich / Der Update-Server antwortete mit dem HTTP-Status 404."},
        {AppLanguage::fr, FeedServer::response(200, "OK", ""),
         "warning Impossible de rechercher des mises à jour / Le flux des mises à jour est vide."},
        {AppLanguage::ja, FeedServer::response(200, "OK", "<html>"),
         "warning アップデートを確認できません / アップデートフィードが有効なアップデート文書ではありません。"},
        {AppLanguage::it, FeedServer::response(200, "OK", R"({"version": "2.0", "url": "ftp://example.org/"})"),
         "warning Impossibile controllare gli aggiornamenti / L'indirizzo degli aggiornamenti non usa HTTPS."},
    };
    for (const auto& c : cases) {
        L::setLanguage(c.language);
        FeedServer server(c.response);
        dialogs.log.clear();
        makeChecker(server.address());
        checker->checkNow();
        waitForAnswer();
        EXPECT_EQ(dialogs.shown(), std::vector {c.expected}) << c.language.rawValue();
    }
    L::setLanguage(AppLanguage::en);
}

TEST_F(UpdateCheckerTest, AFeedThatCannotBeReachedSaysSoInTheUsersLanguage)
{
    L::setLanguage(AppLanguage::es);
    makeChecker(closedPortAddress());
    checker->checkNow();
    waitForAnswer();
    // Set back before the assertion below, because a failed ASSERT leaves the test at once and the
    // language would stay Spanish for whatever runs next.
    L::setLanguage(AppLanguage::en);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const std::string lead = "warning No se pueden buscar actualizaciones / "
                             "No se ha podido conectar con el servidor de actualizaciones.";
    EXPECT_EQ(dialogs.shown()[0].rfind(lead, 0), 0u) << dialogs.shown()[0];
}

TEST_F(UpdateCheckerTest, AMissingNetworkModuleFailsTheCheckAndSaysWhy)
{
    FeedServer server(FeedServer::response(200, "OK", R"({"version": "9", "url": "https://example.org/"})"));
    // The feed is reachable and offers a newer version, so the failure can come only from the
    // folder without the module. The message starts with the general reason and names the module's
    // file after it.
    checker = std::make_unique<UpdateChecker>(
        preferences, queue, dialogs, flows,
        UpdateChecker::Options {server.address(), "1.4", UpdateChecker::FeedSecurity::loopbackHttpAllowed,
                                [this] { return queue.now(); },
                                [] { return feed_download_loader::load({"/nonexistent"}); }});
    checker->checkNow();
    waitForAnswer();
    EXPECT_EQ(server.requests, 0);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    const std::string shown = dialogs.shown()[0];
    EXPECT_EQ(shown.rfind("warning Can't Check for Updates / The update server could not be reached.\n", 0), 0u)
        << shown;
    EXPECT_NE(shown.find(feed_download_loader::moduleFileName), std::string::npos) << shown;
    EXPECT_FALSE(flows.contains("updates"));
}

// Seconds since 1970 on the test's clock.
long long secondsAt(const VirtualMainQueue& queue)
{
    return std::chrono::duration_cast<std::chrono::seconds>(queue.now().time_since_epoch()).count();
}

TEST_F(UpdateCheckerTest, TheDayBetweenScheduledChecksSpansRestarts)
{
    struct Case {
        std::string name;
        std::optional<long long> lastCheckAgo; // seconds before the start; none: never checked
        double firstCheckAfter;
    };
    // The wait is what remains of 86400 seconds since the last check: after 3600 it is 86400 -
    // 3600 = 82800, and after 91400 the check is overdue and runs at once. A record 7200 seconds
    // ahead counts as now, which gives 86400 and not 93600.
    const std::vector<Case> cases {
        {"never checked", std::nullopt, 86400},
        {"checked an hour ago", 3600, 82800},
        {"checked a day and more ago", 86400 + 5000, 0},
        {"checked long ago", 40LL * 365 * 86400, 0},
        {"checked just now", 0, 86400},
        // A clock that was ahead, or has been set back: the record counts as now.
        {"dated in the future", -7200, 86400},
    };
    for (const auto& c : cases) {
        FeedServer server(FeedServer::response(404, "Not Found", ""));
        // The check of the previous row has stored its time, which would otherwise count as this
        // row's last check.
        preferences.remove("updateLastCheckTime");
        if (c.lastCheckAgo)
            preferences.setInteger("updateLastCheckTime", secondsAt(queue) - *c.lastCheckAgo);
        makeChecker(server.address());
        checker->start();
        if (c.firstCheckAfter > 0) {
            // Stops one second short of the due time and lets the event loop run for a moment, so
            // that a request sent too early would reach the server and be counted. The last second
            // then makes the check due.
            queue.advance(c.firstCheckAfter - 1);
            QTest::qWait(20);
            EXPECT_EQ(server.requests, 0) << c.name;
            queue.advance(1);
        } else {
            queue.runDue();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests == 1 && !checker->isChecking(); }, 10'000))
            << c.name;
        // The check just made is what the next start counts from.
        EXPECT_EQ(preferences.integer("updateLastCheckTime"), secondsAt(queue)) << c.name;
        // The queue and its time go on into the next row, so this checker has to go first, or its
        // next scheduled check could run there.
        checker.reset();
    }
}

// 50000 seconds before the restart and 36399 + 1 after it make 86400, one day from the first
// start. So start() must store a time even though no check has been made; otherwise the second
// start would begin a new day. A single request also shows that the first checker's schedule ended
// with it.
TEST_F(UpdateCheckerTest, ARestartDoesNotPutTheNextScheduledCheckOff)
{
    FeedServer server(FeedServer::response(404, "Not Found", ""));
    makeChecker(server.address());
    checker->start();
    queue.advance(50'000);
    // The program quits and starts again: the day counts from the first start.
    makeChecker(server.address());
    checker->start();
    queue.advance(36'399);
    QTest::qWait(20);
    EXPECT_EQ(server.requests, 0);
    queue.advance(1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests == 1 && !checker->isChecking(); }, 10'000));
}

TEST_F(UpdateCheckerTest, AutomaticChecksTurnedOffStayOff)
{
    FeedServer server(FeedServer::response(200, "OK", R"({"version": "9", "url": "https://example.org/"})"));
    preferences.setBoolean("updateAutomaticChecks", false);
    makeChecker(server.address());
    checker->start();
    EXPECT_EQ(preferences.boolean("updateAutomaticChecks"), false);
    // Nothing is put in the queue at all, rather than a check that is skipped when it comes due.
    EXPECT_EQ(queue.pendingCount(), 0u);
    queue.advance(10 * 86400);
    QTest::qWait(20);
    EXPECT_EQ(server.requests, 0);
    // The user's own check still asks the feed.
    checker->checkNow();
    waitForAnswer();
    EXPECT_EQ(server.requests, 1);
}

// The same 404 answer brings up a warning after checkNow(). A check nobody asked for shows
// nothing, does not hide the launcher and leaves no flow behind.
TEST_F(UpdateCheckerTest, ScheduledChecksStayQuietUnlessThereIsAnUpdate)
{
    FeedServer server(FeedServer::response(404, "Not Found", ""));
    makeChecker(server.address());
    checker->start();
    queue.advance(86400);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests == 1 && !checker->isChecking(); }, 10'000));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(hides, 0);
    EXPECT_TRUE(flows.empty());
}

TEST_F(UpdateCheckerTest, NoFeedMeansNoScheduledChecks)
{
    makeChecker("");
    checker->start();
    EXPECT_EQ(queue.pendingCount(), 0u);
    EXPECT_FALSE(preferences.contains("updateCheckInterval"));
}

TEST_F(UpdateCheckerTest, AScheduledCheckKeepsTheLauncherAwayOnlyWhileItOffersAnUpdate)
{
    FeedServer server(FeedServer::response(200, "OK", R"({"version": "2.0", "url": "https://example.org/get"})"));
    makeChecker(server.address());
    checker->start();
    queue.advance(86400);
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.requests == 1 && !checker->isChecking(); }, 10'000));
    // The log also holds the activation that comes before the offer, which shown() leaves out.
    // flowWhileShown has one entry, for the offer alone.
    ASSERT_EQ(dialogs.log.size(), 2u);
    EXPECT_EQ(dialogs.log.front(), "activate");
    EXPECT_EQ(dialogs.log.back().rfind("confirm Tilewarden 2.0 is available", 0), 0u);
    EXPECT_EQ(dialogs.flowWhileShown, std::vector<bool> {true});
    EXPECT_EQ(hides, 1);
    EXPECT_TRUE(flows.empty());
}

TEST(UpdateFeedTest, VersionsCompareByNumbers)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Missing parts count as zero, so 1.4 equals 1.4.0, but 1.4.1 is newer. Parts are numbers and
    // not text: 2 is less than 10. What follows the number in 1.5-beta is ignored, so a beta
    // equals its release and is not offered as an update to it, or the other way round.
    for (const auto& c : std::vector<Case> {{"1.10", "1.9", 1}, {"1.4", "1.4.0", 0}, {"1.4", "1.4.1", -1},
                                            {"2", "10", -1}, {"0.1.0", "0.1", 0}, {"1.5-beta", "1.5", 0}}) {
        EXPECT_EQ(compareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    }
}

TEST(UpdateFeedTest, ParsesOnlyTheDocumentItKnows)
{
    const auto feed = UpdateFeed::parse(R"({"version": "1.5", "url": "https://example.org/", "notes": "x"})");
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->version, "1.5");
    EXPECT_EQ(feed->url, "https://example.org/");
    // In turn: nothing at all, an array instead of an object, a version that is a number and not a
    // string, a missing url, and a version without any digits. An unknown member such as notes
    // above does no harm.
    for (const char* bad : {"", "[]", R"({"version": 2, "url": "https://x/"})", R"({"version": "1"})",
                            R"({"version": "beta", "url": "https://x/"})"}) {
        EXPECT_FALSE(UpdateFeed::parse(bad)) << bad;
    }
}

} // namespace
