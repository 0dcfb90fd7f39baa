#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <map>

class QDBusMessage;
struct PortalShortcut;

// One global shortcut bound through the desktop portal (org.freedesktop.portal.
// GlobalShortcuts), where no program may grab a key itself (Wayland). The desktop asks the
// user about the key in its own dialog the first time and keeps the binding for the
// program, so later starts find it already bound and show no dialog.
//
// Everything goes asynchronously over the given bus; nothing here waits for the portal.
// A desktop without the portal, or without this interface, is an ordinary answer: the
// state becomes `unavailable` without a word on standard error.
class PortalGlobalShortcuts final : public QObject {
    Q_OBJECT

public:
    enum class State {
        idle,        // start() not called yet
        asking,      // looking for the portal, opening the session, listing or binding
        bound,       // the shortcut works; triggerDescription() says how to press it
        unavailable, // no portal, or one without global shortcuts
        declined,    // the user closed the desktop's dialog without binding
        failed,      // the portal gave an error
    };

    struct Shortcut {
        QString id;
        // What the desktop's dialog and settings call the shortcut, in the user's language.
        QString description;
        // The key suggested to the desktop, in the freedesktop shortcut syntax
        // ("CTRL+ALT+space").
        QString preferredTrigger;
    };

    static constexpr const char* portalService = "org.freedesktop.portal.Desktop";
    static constexpr const char* portalPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* portalInterface = "org.freedesktop.portal.GlobalShortcuts";

    PortalGlobalShortcuts(QDBusConnection bus, Shortcut shortcut, QObject* parent = nullptr);
    ~PortalGlobalShortcuts() override;

    // Looks for the portal and opens a session with the shortcut in it; binds it only when
    // the desktop has it neither from that nor from an earlier run. Returns at once;
    // stateChanged() follows.
    void start();

    State state() const { return m_state; }
    // The desktop's own words for the key that triggers the shortcut ("Ctrl+Alt+Space");
    // may be empty even when bound.
    QString triggerDescription() const { return m_triggerDescription; }

Q_SIGNALS:
    // The shortcut was pressed.
    void activated();
    // state() or triggerDescription() changed.
    void stateChanged();

private Q_SLOTS:
    void requestResponded(const QDBusMessage& message);
    void shortcutActivated(const QDBusMessage& message);
    void shortcutsChanged(const QDBusMessage& message);

private:
    using ResponseHandler = std::function<void(uint response, const QVariantMap& results)>;

    void checkInterface();
    void createSession();
    void listShortcuts();
    void bindShortcut();
    // Our shortcut as the portal is asked to register it.
    PortalShortcut wanted() const;
    // Whether a `shortcuts` list of the portal's has our shortcut in it, with a trigger or not.
    bool listsOurs(const QVariant& shortcuts) const;
    // The shortcut's entry among the portal's list decides the state.
    void takeShortcuts(const QVariant& shortcuts, State whenMissing);
    // Calls a portal method that answers through a Request object's Response signal.
    // `arguments` come before the options vardict, which gets the handle token.
    void callWithRequest(const QString& method, QList<QVariant> arguments, QVariantMap options,
                         ResponseHandler handler);
    void watchRequest(const QString& path, ResponseHandler handler);
    void forgetRequest(const QString& path);
    void setState(State state, const QString& reason = {});

    QDBusConnection m_bus;
    Shortcut m_shortcut;
    State m_state = State::idle;
    QString m_triggerDescription;
    QString m_sessionHandle;
    std::map<QString, ResponseHandler> m_requests;
    int m_nextToken = 0;
    bool m_logged = false;
};
