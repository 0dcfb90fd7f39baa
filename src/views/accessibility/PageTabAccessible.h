/*
 * Declares a tab that is both an accessible interface and its own action interface. It has no
 * QObject or widget behind it, so PageDotsAccessible creates, registers and deletes it, and its
 * position, window and state are reached through that row.
 */
#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>

class PageDotsAccessible;

// One page dot as a page tab: "Page 2 of 4", selected while its page is shown, pressed to
// turn to it.
class PageTabAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PageTabAccessible(PageDotsAccessible& row, long long page);

    long long page() const { return m_page; }
    // Lets the row tell its own tabs from another row's in indexOfChild().
    const PageDotsAccessible& row() const { return m_row; }

    bool isValid() const override;
    // With no object for Qt to find the interface by, the row keeps the id it was registered
    // under.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Must outlive the tab, which holds since the row deletes its tabs in its destructor.
    PageDotsAccessible& m_row;
    // Counted from 0; the spoken name adds 1.
    long long m_page;
};
