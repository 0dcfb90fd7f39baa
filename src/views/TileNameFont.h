#pragma once

#include "base/ObserverList.h"
#include "base/Subscription.h"

#include <QFont>
#include <QString>

#include <functional>

// The font of the names under tiles: medium weight at the size the layout gives, in the
// family of the desktop's interface font where the shell learnt one, so that the names
// read like the rest of the desktop while the grid keeps the sizes it was measured for.
// One for the process, main thread only.
class TileNameFont {
public:
    static TileNameFont& shared();

    // Empty: the application font's family.
    void setFamily(const QString& family);
    const QString& family() const { return m_family; }

    QFont font(double pointSize) const;

    // Called after the family changed, so that names drawn before are drawn again.
    Subscription observeChanges(std::function<void()> observer) { return m_changed.subscribe(std::move(observer)); }

private:
    QString m_family;
    ObserverList<> m_changed;
};
