/*
 * Gets one global shortcut from the desktop portal over D-Bus, without ever blocking on an answer.
 * start() probes the interface and opens a session; the shortcut is then taken from the session's
 * own answer, failing that from the portal's list, and only as a last resort by asking the user to
 * bind it. These steps share callWithRequest(), which files a handler in m_requests under a
 * Request object's path until requestResponded() runs it. The session handle from the first answer
 * is needed by the later calls and by the signal slots, which use it to pick out their own
 * signals. Outcomes are reported through setState().
 */
#include "platform/linux/PortalGlobalShortcuts.h"

#include "platform/linux/PortalShortcut.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QLoggingCategory>

#include <algorithm>

namespace {

// Quiet unless asked for (QT_LOGGING_RULES="tilewarden.portal.info=true"): a desktop
// without the portal is normal and deserves no line on standard error.
Q_LOGGING_CATEGORY(portalLog, "tilewarden.portal", QtWarningMsg)

constexpr const char* requestInterface = "org.freedesktop.portal.Request";
constexpr const char* propertiesInterface = "org.freedesktop.DBus.Properties";

// The Request object's codes: the user cancelled, or the interaction ended another way.
constexpr uint responseSuccess = 0;
constexpr uint responseCancelled = 1;

// A handle may come as a D-Bus object path or as a plain string, and toString() alone would give
// nothing for the former. A missing value gives an empty string, which createSession() treats as
// having no session.
QString pathText(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace

PortalGlobalShortcuts::PortalGlobalShortcuts(QDBusConnection bus, Shortcut shortcut, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_shortcut(std::move(shortcut))
{
    // QtDBus can only marshal a custom type that has been registered, so this comes before any
    // message that carries a PortalShortcutList.
    registerPortalShortcutTypes();
}

PortalGlobalShortcuts::~PortalGlobalShortcuts()
{
    // The portal ends the session when our connection goes; closing it here as well keeps
    // a test's shared bus tidy. Nothing waits for the answer.
    if (!m_sessionHandle.isEmpty() && m_bus.isConnected()) {
        m_bus.call(QDBusMessage::createMethodCall(QString::fromLatin1(portalService), m_sessionHandle,
                                                  QStringLiteral("org.freedesktop.portal.Session"),
                                                  QStringLiteral("Close")),
                   QDBus::NoBlock);
    }
}

void PortalGlobalShortcuts::start()
{
    // Only the first call has an effect: no step below goes back to idle, so a declined or failed
    // attempt is not repeated by calling this again.
    if (m_state != State::idle)
        return;
    if (!m_bus.isConnected()) {
        setState(State::unavailable, QStringLiteral("no session bus"));
        return;
    }
    setState(State::asking);
    checkInterface();
}

void PortalGlobalShortcuts::checkInterface()
{
    // The portal answers for every interface it was built with, but only those with a
    // backend on this desktop have their properties.
    QDBusMessage get = QDBusMessage::createMethodCall(QString::fromLatin1(portalService),
                                                      QString::fromLatin1(portalPath),
                                                      QString::fromLatin1(propertiesInterface), QStringLiteral("Get"));
    // The version number itself is not looked at; what counts is whether the property can be read
    // at all.
    get << QString::fromLatin1(portalInterface) << QStringLiteral("version");
    // As a child of this object the watcher dies with it, so an answer that comes after
    // destruction reaches no handler. The deleteLater() in the handler frees it earlier in the
    // ordinary case.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError()) {
            setState(State::unavailable, reply.error().message());
            return;
        }
        createSession();
    });
}

void PortalGlobalShortcuts::createSession()
{
    // Some desktops (KDE's) register only the shortcuts a session is opened with, and answer
    // with them bound; BindShortcuts alone gets an empty list there and opens the desktop's
    // settings instead.
    const QVariantMap options {{QStringLiteral("session_handle_token"), QStringLiteral("tilewarden")},
                               {QStringLiteral("shortcuts"), QVariant::fromValue(PortalShortcutList {wanted()})}};
    callWithRequest(QStringLiteral("CreateSession"), {}, options, [this](uint response, const QVariantMap& results) {
        m_sessionHandle = pathText(results.value(QStringLiteral("session_handle")));
        if (response != responseSuccess || m_sessionHandle.isEmpty()) {
            setState(State::failed, QStringLiteral("no session (response %1)").arg(response));
            return;
        }
        const QString path = QString::fromLatin1(portalPath), interface = QString::fromLatin1(portalInterface);
        // Subscribed before the shortcuts are looked at, so that a change made in the meantime is
        // not missed. The signals come from the portal's own object and not from the session's,
        // which is why both slots compare the session handle.
        m_bus.connect(QString(), path, interface, QStringLiteral("Activated"), this,
                      SLOT(shortcutActivated(QDBusMessage)));
        m_bus.connect(QString(), path, interface, QStringLiteral("ShortcutsChanged"), this,
                      SLOT(shortcutsChanged(QDBusMessage)));
        if (listsOurs(results.value(QStringLiteral("shortcuts"))))
            takeShortcuts(results.value(QStringLiteral("shortcuts")), State::bound);
        else
            listShortcuts();
    });
}

void PortalGlobalShortcuts::listShortcuts()
{
    const QList<QVariant> arguments {QVariant::fromValue(QDBusObjectPath(m_sessionHandle))};
    callWithRequest(QStringLiteral("ListShortcuts"), arguments, {}, [this](uint response, const QVariantMap& results) {
        if (response != responseSuccess) {
            setState(State::failed, QStringLiteral("shortcuts not listed (response %1)").arg(response));
            return;
        }
        // Bound in an earlier run: the desktop remembers it, and asking again would show
        // its dialog (or its settings) at every start.
        if (listsOurs(results.value(QStringLiteral("shortcuts"))))
            takeShortcuts(results.value(QStringLiteral("shortcuts")), State::bound);
        else
            bindShortcut();
    });
}

// Used for opening the session and for binding, so both ask for the same thing. The trigger is
// only a preference; the one in force is read back in takeShortcuts().
PortalShortcut PortalGlobalShortcuts::wanted() const
{
    return {m_shortcut.id,
            {{QStringLiteral("description"), m_shortcut.description},
             {QStringLiteral("preferred_trigger"), m_shortcut.preferredTrigger}}};
}

// Compares ids alone: the user may have chosen another key than the preferred one, and the
// shortcut is still ours.
bool PortalGlobalShortcuts::listsOurs(const QVariant& shortcuts) const
{
    const PortalShortcutList listed = portalShortcutsFrom(shortcuts);
    return std::any_of(listed.begin(), listed.end(),
                       [this](const PortalShortcut& entry) { return entry.id == m_shortcut.id; });
}

void PortalGlobalShortcuts::bindShortcut()
{
    const QList<QVariant> arguments {QVariant::fromValue(QDBusObjectPath(m_sessionHandle)),
                                     QVariant::fromValue(PortalShortcutList {wanted()}),
                                     QString() /* no parent window: the launcher may be hidden */};
    callWithRequest(QStringLiteral("BindShortcuts"), arguments, {}, [this](uint response, const QVariantMap& results) {
        if (response == responseCancelled) {
            setState(State::declined, QStringLiteral("the user did not bind the shortcut"));
            return;
        }
        if (response != responseSuccess) {
            setState(State::failed, QStringLiteral("shortcut not bound (response %1)").arg(response));
            return;
        }
        // A successful response may still leave our shortcut out of the list, which counts as
        // declined and not as a failure.
        takeShortcuts(results.value(QStringLiteral("shortcuts")), State::declined);
    });
}

// Looks for our id in a list from the portal and adopts its trigger; `whenMissing` is the state to
// take when the id is not there.
void PortalGlobalShortcuts::takeShortcuts(const QVariant& shortcuts, State whenMissing)
{
    for (const PortalShortcut& entry : portalShortcutsFrom(shortcuts)) {
        if (entry.id != m_shortcut.id)
            continue;
        const bool newTrigger = entry.triggerDescription() != m_triggerDescription;
        m_triggerDescription = entry.triggerDescription();
        // setState() is silent when the state stays the same, so a new key on a shortcut already
        // bound has to be announced here. Going from declined to bound skips this and is announced
        // once, by setState(). The description is stored first, so listeners read the new one.
        if (m_state == State::bound && newTrigger)
            Q_EMIT stateChanged();
        setState(State::bound);
        return;
    }
    // Cleared before the state changes, so that a listener does not find the old key beside the
    // new state.
    m_triggerDescription.clear();
    setState(whenMissing, QStringLiteral("the portal does not list the shortcut"));
}

// Calls a portal method that answers twice: the reply to the call names a Request object, and the
// result follows as that object's Response signal, which is what `handler` receives. The handler
// does not run when the call itself fails.
void PortalGlobalShortcuts::callWithRequest(const QString& method, QList<QVariant> arguments, QVariantMap options,
                                            ResponseHandler handler)
{
    // The Request object's path is known before the call (the sender and the token), so
    // the Response is watched before it can be sent.
    const QString token = QStringLiteral("tilewarden%1").arg(++m_nextToken);
    options.insert(QStringLiteral("handle_token"), token);
    // The portal builds the path from the caller's unique name without its colon and with dots
    // made underscores: ":1.42" and token "tilewarden3" give portalPath +
    // "/request/1_42/tilewarden3". The counter keeps the paths of separate calls apart.
    QString sender = m_bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString expected = QStringLiteral("%1/request/%2/%3").arg(QString::fromLatin1(portalPath), sender, token);
    watchRequest(expected, handler);

    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(portalService),
                                                       QString::fromLatin1(portalPath),
                                                       QString::fromLatin1(portalInterface), method);
    // The options go last, after the method's own arguments, as each of the portal methods called
    // here expects.
    arguments.append(options);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, expected, handler, method](QDBusPendingCallWatcher* pending) {
                pending->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *pending;
                if (reply.isError()) {
                    // A call that was refused gets no Response, so its handler is dropped here and
                    // the failure is reported in its place.
                    forgetRequest(expected);
                    setState(State::failed, method + QStringLiteral(": ") + reply.error().message());
                    return;
                }
                // Portals older than the handle token answer on a path of their own.
                const QString path = reply.value().path();
                // The entry is gone if the Response has already been handled, and watching the
                // other path would then leave a handler waiting for nothing.
                if (path != expected && m_requests.contains(expected)) {
                    forgetRequest(expected);
                    watchRequest(path, handler);
                }
            });
}

void PortalGlobalShortcuts::watchRequest(const QString& path, ResponseHandler handler)
{
    // Stored before connecting, so that a Response finds its handler from the first moment it can
    // be delivered.
    m_requests[path] = std::move(handler);
    m_bus.connect(QString(), path, QString::fromLatin1(requestInterface), QStringLiteral("Response"), this,
                  SLOT(requestResponded(QDBusMessage)));
}

void PortalGlobalShortcuts::forgetRequest(const QString& path)
{
    m_requests.erase(path);
    m_bus.disconnect(QString(), path, QString::fromLatin1(requestInterface), QStringLiteral("Response"), this,
                     SLOT(requestResponded(QDBusMessage)));
}

void PortalGlobalShortcuts::requestResponded(const QDBusMessage& message)
{
    const auto found = m_requests.find(message.path());
    // No entry means the request was already answered or given up.
    if (found == m_requests.end())
        return;
    // Moved out before forgetRequest() erases the entry and invalidates `found`. The entry has to
    // go before the handler runs, because handlers start the next request and so change m_requests
    // themselves; it also means a handler runs at most once.
    const ResponseHandler handler = std::move(found->second);
    forgetRequest(message.path());
    const QList<QVariant> arguments = message.arguments();
    const uint response = arguments.value(0).toUInt();
    QVariantMap results;
    const QVariant resultsValue = arguments.value(1);
    // QtDBus can deliver a map still undecoded, as a QDBusArgument that has to be streamed out; a
    // value it has already converted is read with toMap().
    if (resultsValue.metaType() == QMetaType::fromType<QDBusArgument>())
        resultsValue.value<QDBusArgument>() >> results;
    else
        results = resultsValue.toMap();
    handler(response, results);
}

void PortalGlobalShortcuts::shortcutActivated(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    // A session can report other ids, and the portal's object other sessions, so both have to
    // match.
    if (pathText(arguments.value(0)) != m_sessionHandle || arguments.value(1).toString() != m_shortcut.id)
        return;
    Q_EMIT activated();
}

// Works from any state: a shortcut that was declined or removed becomes bound again as soon as a
// later list contains its id.
void PortalGlobalShortcuts::shortcutsChanged(const QDBusMessage& message)
{
    const QList<QVariant> arguments = message.arguments();
    if (pathText(arguments.value(0)) != m_sessionHandle)
        return;
    // The user changed the key in the desktop's settings, or removed it.
    takeShortcuts(arguments.value(1), State::declined);
}

// The reason is dealt with before the states are compared, so a first reason is logged even when
// the state does not change. stateChanged() is emitted last and only for a real change, when
// state() and the trigger already agree.
void PortalGlobalShortcuts::setState(State state, const QString& reason)
{
    if (!reason.isEmpty()) {
        // Once: a desktop that keeps failing is not worth a line each time.
        if (!m_logged)
            qCInfo(portalLog) << "global shortcut through the desktop portal:" << reason;
        m_logged = true;
    }
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}
