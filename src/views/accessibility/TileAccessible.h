#pragma once

#include "views/accessibility/AccessibleTile.h"

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>

#include <optional>
#include <string>

class TileChildren;

// One painted tile as a list item: its name, its kind and position as its description,
// focused and selected while it has the keyboard's ring, its rectangle on screen, and a
// press action that opens it as a tap does. It reads everything from the model when asked,
// so it never shows a stale name or place; once its tile has left the shown page it is
// no longer valid.
class TileAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TileAccessible(TileChildren& owner, std::string key);

    const std::string& key() const { return m_key; }
    // The list interface this tile is a child of.
    QAccessibleInterface& parentList() const;

    bool isValid() const override;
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
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    std::optional<AccessibleTile> tile() const;

    TileChildren& m_owner;
    std::string m_key;
};
