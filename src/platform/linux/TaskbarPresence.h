#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Whether a window has an entry in the taskbar and the pager. On X11 the window asks the
// window manager through _NET_WM_STATE_SKIP_TASKBAR and _NET_WM_STATE_SKIP_PAGER, again
// each time it is shown, because Qt writes the window's state afresh when it maps it.
// Elsewhere (Wayland, off screen) it does nothing.
class TaskbarPresence final : public QObject {
public:
    explicit TaskbarPresence(QWidget* window);

    void setShowsInTaskbar(bool shows);
    bool showsInTaskbar() const { return m_shows; }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void apply();

    QPointer<QWidget> m_window;
    bool m_shows = true;
};
