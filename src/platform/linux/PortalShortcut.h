#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

// One entry of the desktop portal's shortcut lists, `(sa{sv})` on the bus: an id chosen by
// the program and the properties the portal knows it by ("description",
// "preferred_trigger" when asking, "trigger_description" when answering).
struct PortalShortcut {
    QString id;
    QVariantMap properties;

    QString triggerDescription() const { return properties.value(QStringLiteral("trigger_description")).toString(); }
    bool operator==(const PortalShortcut&) const = default;
};

using PortalShortcutList = QList<PortalShortcut>;

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);

// Registers the list with Qt's D-Bus type system; once per process is enough, more is harmless.
void registerPortalShortcutTypes();
// A `shortcuts` value as it arrives inside a vardict (a QDBusArgument) or as it was put there.
PortalShortcutList portalShortcutsFrom(const QVariant& value);

Q_DECLARE_METATYPE(PortalShortcut)
