/*
 * Keeps the latest sentence and, while accessibility is active, raises a name change followed by a
 * show event.
 */
#include "views/accessibility/Announcer.h"

#include <QAccessible>

Announcer::Announcer(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("announcer"));
}

void Announcer::announce(const QString& sentence)
{
    // Stored before the events go out, since AnnouncerAccessible reads its name from here.
    m_sentence = sentence;
    Q_EMIT announced(sentence);
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
