#pragma once

#include "platform/WindowManagerState.h"

#include <QAbstractNativeEventFilter>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;
struct xcb_connection_t;

// The ICCCM WM_STATE that the window manager keeps on one top-level window of ours,
// followed while the program runs on X11: every value it writes, and its removal (read as
// Withdrawn), is handed on as it comes, before Qt has made anything of it, and so is the
// window's unmapping. Nothing where Qt does not run on X11. Main thread only.
class WindowManagerStateWatch final : private QAbstractNativeEventFilter {
public:
    struct Listener {
        // The state as read when the change arrives: a state that was replaced before
        // then reads as its successor.
        std::function<void(WindowManagerState)> stateChanged;
        // The window left the screen (minimised or withdrawn), in order with the changes.
        std::function<void()> unmapped;
    };

    // `window` is not owned; the watch hears nothing once it is gone.
    WindowManagerStateWatch(QWidget& window, Listener listener);
    ~WindowManagerStateWatch() override;
    WindowManagerStateWatch(const WindowManagerStateWatch&) = delete;
    WindowManagerStateWatch& operator=(const WindowManagerStateWatch&) = delete;

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    std::optional<WindowManagerState> read(std::uint32_t window) const;

    QPointer<QWidget> m_window;
    Listener m_listener;
    xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_property = 0; // WM_STATE, which is also the property's type
};
