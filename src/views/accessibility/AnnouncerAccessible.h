/*
 * Declares a childless accessible object that keeps no copy of the sentence, so its name is the
 * announcer's current one whenever it is asked for.
 */
#pragma once

#include <QAccessibleObject>

class Announcer;

// The announcer as a notification whose name is the last sentence said.
class AnnouncerAccessible final : public QAccessibleObject {
public:
    explicit AnnouncerAccessible(Announcer* announcer);

    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override { return QAccessible::Notification; }
    // An empty state leaves the invisible flag unset, so the notification counts as visible.
    QAccessible::State state() const override { return {}; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};
