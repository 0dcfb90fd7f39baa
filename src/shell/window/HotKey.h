#pragma once

#include "base/Expected.h"

#include <QAbstractNativeEventFilter>
#include <QKeyCombination>
#include <QObject>

#include <memory>

class X11KeyGrab;

// A key combination that summons the program from anywhere on the desktop. On X11 it is
// grabbed on the root window; elsewhere (Wayland) no program may take a global key, and
// the user binds `tilewarden --toggle` in the desktop's keyboard settings instead.
class HotKey final : public QObject, private QAbstractNativeEventFilter {
    Q_OBJECT

public:
    static constexpr QKeyCombination launcherCombination {Qt::ControlModifier | Qt::AltModifier, Qt::Key_Space};

    // Fails without an X11 display, for a key outside Latin-1, and when another program
    // holds the combination already.
    static Expected<std::unique_ptr<HotKey>> create(QKeyCombination combination = launcherCombination);
    ~HotKey() override;

Q_SIGNALS:
    // Once per press, from the event loop right after the press; holding the keys down
    // does not repeat it.
    void activated();

private:
    explicit HotKey(std::unique_ptr<X11KeyGrab> grab);
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    std::unique_ptr<X11KeyGrab> m_grab;
    bool m_down = false;
};
