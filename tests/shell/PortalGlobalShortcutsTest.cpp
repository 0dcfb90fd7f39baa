/*
 * Drives the real shortcut client against a mock portal over a private bus and checks the states,
 * trigger texts and calls that result. A test sets the mock's switches, puts it on the bus with
 * offerPortal, starts the client and runs the event loop in answer() until the client leaves idle
 * and asking. The mock reads its switches while it handles a call, so they are set before the
 * client starts. What the client asked for is kept in bindCalls and sessionShortcuts, and the
 * tests compare these with what the client reports.
 */
#include "platform/linux/PortalGlobalShortcuts.h"

#include "platform/linux/PortalShortcut.h"
#include "support/PrivateSessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <vector>

// The portal is a small D-Bus object of the test's own, on a bus of the test's own: it
// answers in the same event loop as the client, starts in no time, and lets each test set
// what the desktop answers (a known binding, a cancelled dialog, no interface at all).

namespace {

using State = PortalGlobalShortcuts::State;

constexpr const char* requestInterface = "org.freedesktop.portal.Request";

// A map that came over the bus is still a QDBusArgument and has to be demarshalled; toMap() alone
// would give an empty map for it. Anything that is no map at all, such as an invalid QVariant,
// ends as an empty map.
QVariantMap vardict(const QVariant& value)
{
    QVariantMap map;
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        value.value<QDBusArgument>() >> map;
    else
        map = value.toMap();
    return map;
}

// Answers GlobalShortcuts calls as the portal does: a Request handle at once, the result
// in that Request's Response signal right after.
class MockPortal final : public QDBusVirtualObject {
public:
    explicit MockPortal(QDBusConnection bus)
        : m_bus(std::move(bus))
    {
    }

    // When false, property reads are refused with an error, which is how a portal lacking this
    // interface looks to the client.
    bool hasInterface = true;
    // Makes BindShortcuts answer 1 with no results and leaves `bound` as it was.
    bool userCancels = false;
    // KDE's portal registers the shortcuts a session is opened with (keeping a trigger the
    // user chose earlier) and answers CreateSession with them; others leave that to
    // BindShortcuts.
    bool registersSessionShortcuts = false;
    // The trigger the "user" picks in the desktop's dialog.
    QString chosenTrigger = QStringLiteral("Ctrl+Alt+Space");
    // Bindings the desktop keeps for the program: id → trigger description.
    std::map<QString, QString> bound;
    // One entry per BindShortcuts call, a cancelled one included, so its size tells how often the
    // user would have seen a dialog.
    std::vector<PortalShortcutList> bindCalls;
    // The `shortcuts` option of each CreateSession call.
    std::vector<PortalShortcutList> sessionShortcuts;
    // Path of the latest session. It is empty until CreateSession has been handled, and the
    // signals below carry it, so they are sent only after the client has its answer.
    QString session;

    QString introspect(const QString&) const override { return {}; }

    // Handles every call to the object's path. Returning true tells QtDBus that the message has
    // been dealt with; the replies are sent by hand here.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QList<QVariant> arguments = message.arguments();
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")) {
            // value(0) gives an invalid QVariant when there are no arguments, so such a call takes
            // the error path too.
            if (!hasInterface || arguments.value(0).toString() != QLatin1String(PortalGlobalShortcuts::portalInterface)) {
                connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                                         QStringLiteral("No such interface")));
                return true;
            }
            // A property read answers with a D-Bus variant, hence the QDBusVariant inside the
            // QVariant; a bare uint would have another signature. Whichever property is asked for,
            // the answer is 1.
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(1))))));
            return true;
        }
        // The caller's unique name becomes a path element: ":1.42" loses its colon and turns into
        // "1_42". With the token "abc" the handle ends in "/request/1_42/abc", so a client can
        // work out the path and listen there before it makes the call.
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        // The options come last in each of the portal calls handled here, whatever the number of
        // arguments before them.
        const QVariantMap options = vardict(arguments.value(arguments.size() - 1));
        const QString handle = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                   .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        // Sent before the Response signal and on the same connection, so the caller receives the
        // handle first.
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(handle))));

        // In a portal's Response 0 is success and 1 is a cancel by the user.
        uint response = 0;
        QVariantMap results;
        const QString member = message.member();
        if (member == QLatin1String("CreateSession")) {
            session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                          .arg(sender, options.value(QStringLiteral("session_handle_token")).toString());
            results.insert(QStringLiteral("session_handle"), session);
            const PortalShortcutList asked = portalShortcutsFrom(options.value(QStringLiteral("shortcuts")));
            sessionShortcuts.push_back(asked);
            if (registersSessionShortcuts) {
                for (const PortalShortcut& shortcut : asked) {
                    // Presence of the id decides, not its text. An id kept with an empty trigger
                    // is a key the user removed, and it stays empty instead of getting the
                    // preferred trigger again.
                    if (!bound.contains(shortcut.id))
                        bound[shortcut.id] = keysOf(shortcut.properties.value(QStringLiteral("preferred_trigger")).toString());
                }
                results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(boundList()));
            }
        } else if (member == QLatin1String("ListShortcuts")) {
            // Lists everything in `bound`, which may be nothing; the call still succeeds then.
            results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(boundList()));
        } else if (member == QLatin1String("BindShortcuts")) {
            // The first argument is the session, the second the list of shortcuts.
            const PortalShortcutList asked = portalShortcutsFrom(arguments.value(1));
            bindCalls.push_back(asked);
            if (userCancels) {
                response = 1;
            } else {
                // The user's pick replaces the preferred trigger, which is ignored on this path,
                // and overwrites any earlier binding.
                for (const PortalShortcut& shortcut : asked)
                    bound[shortcut.id] = chosenTrigger;
                results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(boundList()));
            }
        }
        // The signal is emitted from the handle's path, since the Request object is what the
        // client listens to. A member not handled above still gets a Response, with 0 and no
        // results.
        QDBusMessage signal = QDBusMessage::createSignal(handle, QString::fromLatin1(requestInterface),
                                                         QStringLiteral("Response"));
        signal << response << results;
        m_bus.send(signal);
        return true;
    }

    // The id is not looked up in `bound`, which lets a test send the activation of a shortcut the
    // client does not own.
    void sendActivated(const QString& id)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(PortalGlobalShortcuts::portalPath),
                                                         QString::fromLatin1(PortalGlobalShortcuts::portalInterface),
                                                         QStringLiteral("Activated"));
        // The types make up the signal's signature (object path, string, 64-bit unsigned, map); a
        // plain int for the timestamp would change it.
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << quint64(1234) << QVariantMap();
        m_bus.send(signal);
    }

    void changeTrigger(const QString& id, const QString& trigger)
    {
        // Stored before the signal is built, because the signal carries the whole list and not
        // just the changed entry.
        bound[id] = trigger;
        QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(PortalGlobalShortcuts::portalPath),
                                                         QString::fromLatin1(PortalGlobalShortcuts::portalInterface),
                                                         QStringLiteral("ShortcutsChanged"));
        signal << QVariant::fromValue(QDBusObjectPath(session)) << QVariant::fromValue(boundList());
        m_bus.send(signal);
    }

private:
    // KDE's words for a trigger in the freedesktop syntax.
    static QString keysOf(const QString& trigger)
    {
        // Only the trigger these tests suggest is translated; any other text, the empty one
        // included, passes unchanged.
        return trigger == QLatin1String("CTRL+ALT+space") ? QStringLiteral("Ctrl+Alt+Space") : trigger;
    }

    PortalShortcutList boundList() const
    {
        // Entries come in the order of their ids, as the map keeps them, and share one description
        // whatever the id.
        PortalShortcutList list;
        for (const auto& [id, trigger] : bound) {
            list.push_back({id,
                            {{QStringLiteral("description"), QStringLiteral("Show or Hide Tilewarden")},
                             {QStringLiteral("trigger_description"), trigger}}});
        }
        return list;
    }

    // A handle to the same connection that the object is registered on; copies of a
    // QDBusConnection share it.
    QDBusConnection m_bus;
};

// Warnings and errors that Qt's logging sees while the object lives.
class WarningRecorder {
public:
    // Qt takes a plain function as handler, so the state has to be static. That allows one
    // recorder at a time: a second one would store `record` as its own predecessor and call itself
    // without end.
    WarningRecorder() { s_previous = qInstallMessageHandler(&record); }
    ~WarningRecorder() { qInstallMessageHandler(s_previous); }
    static inline std::vector<QString> warnings;

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // Debug and info texts are not kept, but everything is passed on, so the test's output
        // still shows it.
        if (type == QtWarningMsg || type == QtCriticalMsg)
            warnings.push_back(text);
        if (s_previous)
            s_previous(type, context, text);
    }
    static inline QtMessageHandler s_previous = nullptr;
};

// Gives each test its own bus, with one connection for the portal and one for the client, so that
// their calls travel as messages between two bus names.
class PortalGlobalShortcutsTest : public ::testing::Test {
protected:
    PortalGlobalShortcutsTest()
    {
        // QtDBus marshals only registered types, and the mock puts PortalShortcutList into its
        // replies and signals.
        registerPortalShortcutTypes();
        // The list is static and would otherwise still hold the warnings of the test before.
        WarningRecorder::warnings.clear();
        static int connections = 0;
        // Connection names are shared by the whole process, and connectToBus hands back the
        // existing connection for a known name. The counter keeps them apart:
        // "portal-test-1-client", then "portal-test-2-client".
        const QString name = QStringLiteral("portal-test-%1").arg(++connections);
        portalBus.emplace(QDBusConnection::connectToBus(QString::fromStdString(bus.address()), name + "-portal"));
        clientBus.emplace(QDBusConnection::connectToBus(QString::fromStdString(bus.address()), name + "-client"));
        portal = std::make_unique<MockPortal>(*portalBus);
    }

    ~PortalGlobalShortcutsTest() override
    {
        // The client goes first, while its connection is still open. The names are read before the
        // resets because the optionals are empty afterwards.
        client.reset();
        const QString portalName = portalBus->name(), clientName = clientBus->name();
        portalBus.reset();
        clientBus.reset();
        QDBusConnection::disconnectFromBus(portalName);
        QDBusConnection::disconnectFromBus(clientName);
    }

    void offerPortal()
    {
        // The object is in place before the service name is taken, so whoever sees the name can
        // already call it.
        ASSERT_TRUE(portalBus->registerVirtualObject(QString::fromLatin1(PortalGlobalShortcuts::portalPath),
                                                     portal.get()));
        ASSERT_TRUE(portalBus->registerService(QString::fromLatin1(PortalGlobalShortcuts::portalService)));
    }

    PortalGlobalShortcuts& startClient()
    {
        // Replaces the client of an earlier round, so spies have to be made after this call; one
        // made before would watch a destroyed object.
        client = std::make_unique<PortalGlobalShortcuts>(
            *clientBus, PortalGlobalShortcuts::Shortcut {QStringLiteral("toggle-launcher"),
                                                         QStringLiteral("Show or Hide Tilewarden"),
                                                         QStringLiteral("CTRL+ALT+space")});
        client->start();
        return *client;
    }

    // Runs the event loop until the client has its answer (or gives up after a while).
    State answer()
    {
        QSignalSpy changes(client.get(), &PortalGlobalShortcuts::stateChanged);
        // The state is looked at before any waiting, as the client may have settled inside
        // start(), before the spy existed. After five seconds without a change the unsettled state
        // is returned, and the caller's comparison fails.
        while (client->state() == State::asking || client->state() == State::idle) {
            if (!changes.wait(5000))
                break;
        }
        return client->state();
    }

    // Declared first and so destroyed last, after everything that talks over it.
    PrivateSessionBus bus;
    WarningRecorder recorder;
    std::optional<QDBusConnection> portalBus, clientBus;
    std::unique_ptr<MockPortal> portal;
    std::unique_ptr<PortalGlobalShortcuts> client;
};

TEST_F(PortalGlobalShortcutsTest, TheFirstStartBindsWithTheSuggestedTriggerAndKeepsTheDesktopsWords)
{
    ASSERT_FALSE(bus.address().empty());
    offerPortal();
    portal->chosenTrigger = QStringLiteral("Ctrl+Alt+Space");
    startClient();
    ASSERT_EQ(answer(), State::bound);
    // The session is opened with the shortcut as well, for desktops that register it there.
    ASSERT_EQ(portal->sessionShortcuts.size(), 1u);
    ASSERT_EQ(portal->sessionShortcuts[0].size(), 1);
    EXPECT_EQ(portal->sessionShortcuts[0][0].id, QStringLiteral("toggle-launcher"));
    EXPECT_EQ(portal->sessionShortcuts[0][0].properties.value(QStringLiteral("preferred_trigger")).toString(),
              QStringLiteral("CTRL+ALT+space"));
    ASSERT_EQ(portal->bindCalls.size(), 1u);
    ASSERT_EQ(portal->bindCalls[0].size(), 1);
    const PortalShortcut& asked = portal->bindCalls[0][0];
    EXPECT_EQ(asked.id, QStringLiteral("toggle-launcher"));
    EXPECT_EQ(asked.properties.value(QStringLiteral("preferred_trigger")).toString(), QStringLiteral("CTRL+ALT+space"));
    EXPECT_EQ(asked.properties.value(QStringLiteral("description")).toString(), QStringLiteral("Show or Hide Tilewarden"));
    // The client asked for "CTRL+ALT+space" but has to show the spelling that came back from the
    // desktop.
    EXPECT_EQ(client->triggerDescription(), QStringLiteral("Ctrl+Alt+Space"));
    EXPECT_TRUE(WarningRecorder::warnings.empty());
}

// With registersSessionShortcuts off, CreateSession does not mention the binding, so the client
// can learn of "Meta+Space" only through ListShortcuts.
TEST_F(PortalGlobalShortcutsTest, ALaterStartFindsTheBindingAndDoesNotAskAgain)
{
    offerPortal();
    portal->bound[QStringLiteral("toggle-launcher")] = QStringLiteral("Meta+Space");
    startClient();
    ASSERT_EQ(answer(), State::bound);
    EXPECT_TRUE(portal->bindCalls.empty());
    EXPECT_EQ(client->triggerDescription(), QStringLiteral("Meta+Space"));
}

TEST_F(PortalGlobalShortcutsTest, ADesktopThatRegistersTheSessionsShortcutIsNeverAskedToBindIt)
{
    // On KDE a BindShortcuts call opens System Settings: neither the first start nor a
    // later one may make it.
    struct Case {
        const char* name;
        std::map<QString, QString> boundBefore;
        const char* trigger;
    };
    // Each trigger is what `bound` holds after CreateSession: the translated suggestion when the
    // id was missing, otherwise the text kept from before. The last case is still bound, just with
    // no key.
    const Case cases[] = {
        {"first start", {}, "Ctrl+Alt+Space"},
        {"a later start, the user's key kept", {{QStringLiteral("toggle-launcher"), QStringLiteral("Meta+Space")}},
         "Meta+Space"},
        {"a later start, the key removed in the settings", {{QStringLiteral("toggle-launcher"), QString()}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new mock for each case starts with empty call records, so the counts below belong to
        // one start only.
        portal = std::make_unique<MockPortal>(*portalBus);
        portal->registersSessionShortcuts = true;
        portal->bound = c.boundBefore;
        // The path must be free, or registering the new mock there fails. In the first round
        // nothing is registered yet and this does nothing.
        portalBus->unregisterObject(QString::fromLatin1(PortalGlobalShortcuts::portalPath));
        offerPortal();
        startClient();
        ASSERT_EQ(answer(), State::bound);
        ASSERT_EQ(portal->sessionShortcuts.size(), 1u);
        ASSERT_EQ(portal->sessionShortcuts[0].size(), 1);
        const PortalShortcut& asked = portal->sessionShortcuts[0][0];
        EXPECT_EQ(asked.id, QStringLiteral("toggle-launcher"));
        EXPECT_EQ(asked.properties.value(QStringLiteral("preferred_trigger")).toString(), QStringLiteral("CTRL+ALT+space"));
        EXPECT_EQ(asked.properties.value(QStringLiteral("description")).toString(), QStringLiteral("Show or Hide Tilewarden"));
        EXPECT_TRUE(portal->bindCalls.empty());
        // In the last case one side may be a null string and the other an empty one; QString
        // compares these as equal.
        EXPECT_EQ(client->triggerDescription(), QString::fromLatin1(c.trigger));
    }
    EXPECT_TRUE(WarningRecorder::warnings.empty());
}

TEST_F(PortalGlobalShortcutsTest, OnlyOurShortcutsActivationToggles)
{
    offerPortal();
    startClient();
    ASSERT_EQ(answer(), State::bound);
    // Both spies start after binding is done, so the changes of state on the way there are not
    // counted.
    QSignalSpy activations(client.get(), &PortalGlobalShortcuts::activated);
    QSignalSpy changes(client.get(), &PortalGlobalShortcuts::stateChanged);
    // Signals arrive in the order sent: once the closing change of trigger is in, the
    // activations before it have all been seen.
    portal->sendActivated(QStringLiteral("another-program-shortcut"));
    portal->sendActivated(QStringLiteral("toggle-launcher"));
    portal->sendActivated(QStringLiteral("another-program-shortcut"));
    portal->changeTrigger(QStringLiteral("toggle-launcher"), QStringLiteral("Meta+L"));
    ASSERT_TRUE(changes.wait(5000));
    // Three activations were sent and one carried the client's id.
    EXPECT_EQ(activations.count(), 1);
}

// The new trigger reaches a running client through ShortcutsChanged alone, with no new session or
// bind call, and it stays bound.
TEST_F(PortalGlobalShortcutsTest, TheTriggerFollowsTheDesktopsSettings)
{
    offerPortal();
    startClient();
    ASSERT_EQ(answer(), State::bound);
    QSignalSpy changes(client.get(), &PortalGlobalShortcuts::stateChanged);
    portal->changeTrigger(QStringLiteral("toggle-launcher"), QStringLiteral("Meta+L"));
    ASSERT_TRUE(changes.wait(5000));
    EXPECT_EQ(client->triggerDescription(), QStringLiteral("Meta+L"));
    EXPECT_EQ(client->state(), State::bound);
}

TEST_F(PortalGlobalShortcutsTest, AUserWhoCancelsTheDialogLeavesItUnbound)
{
    offerPortal();
    portal->userCancels = true;
    startClient();
    EXPECT_EQ(answer(), State::declined);
    // Exactly one call: a refusal must not bring the dialog up again.
    EXPECT_EQ(portal->bindCalls.size(), 1u);
    EXPECT_TRUE(client->triggerDescription().isEmpty());
    EXPECT_TRUE(WarningRecorder::warnings.empty());
}

TEST_F(PortalGlobalShortcutsTest, WithoutThePortalOrItsInterfaceItIsUnavailableAtOnceAndQuietly)
{
    struct Case {
        const char* name;
        bool portalOnBus;
    };
    // The order matters: the first round needs the service off the bus, and the second one
    // registers it.
    for (const Case& c : {Case {"no portal on the bus", false}, Case {"a portal without global shortcuts", true}}) {
        SCOPED_TRACE(c.name);
        if (c.portalOnBus) {
            portal->hasInterface = false;
            offerPortal();
        }
        // The clock covers start() as well. One second is far below the five that answer() waits,
        // so a client that sat out a timeout would fail here.
        QElapsedTimer clock;
        clock.start();
        startClient();
        EXPECT_EQ(answer(), State::unavailable);
        EXPECT_LT(clock.elapsed(), 1000);
        // The mock exists even when it was never put on the bus, so its records can be read in
        // both rounds.
        EXPECT_TRUE(portal->bindCalls.empty());
    }
    EXPECT_TRUE(WarningRecorder::warnings.empty());
}

} // namespace
