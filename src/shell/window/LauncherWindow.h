#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <future>
#include <string>

class QGraphicsOpacityEffect;

// The launcher's window: frameless, above other windows, covering one whole screen, and
// able to take the keyboard focus. The desktop never closes it: a close asked for there
// (Alt+F4, a taskbar's Close) hides the launcher instead. On Wayland it is a full-screen
// window, which compositors show above their panels.
//
// Where the window system cannot fade a window (Wayland, X11 without a compositor), the
// window fades itself: its content is painted at an opacity over what lies behind, which
// is either the desktop the compositor blends in (a translucent window) or a copy of the
// screen taken before showing.
class LauncherWindow final : public QWidget {
public:
    LauncherWindow();
    ~LauncherWindow() override;

    // Fills the window with `content` (owned by the window from then on).
    void setContent(QWidget* content);

    // What a close request does; the controller hides the launcher.
    void setCloseRequestHandler(std::function<void()> handler) { m_closeRequest = std::move(handler); }

    // The opacity the content is painted at; 1 paints it as it is, at no extra cost.
    void setPaintedOpacity(double opacity);
    double paintedOpacity() const { return m_paintedOpacity; }
    // What the window paints behind a faded content, at the screen's device pixels; an
    // empty picture paints nothing, so that a translucent window shows the desktop.
    void setScreenCopy(QImage copy);
    bool hasScreenCopy() const { return !m_screenCopy.isNull(); }
    const QImage& screenCopy() const { return m_screenCopy; }

    // Has the memory the window's first frame is painted into made ready on a thread of
    // its own, while the showing goes on. Call it at the size the window is shown at,
    // before it is shown: X11 only, where the window is made for it if need be.
    void prepareFirstFrameMemory();

    // Brings the shown window to the front for a start of the program from the desktop
    // that was handed `token` (Wayland's activation token).
    void activateWithToken(const std::string& token);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class CopyVeil;
    void hideAsAsked();
    void applyPaintedFade();

    std::function<void()> m_closeRequest;
    QWidget* m_content = nullptr; // owned by the window
    QGraphicsOpacityEffect* m_fade = nullptr; // owned by the content; on for the fade only
    CopyVeil* m_veil = nullptr; // owned by the window
    double m_paintedOpacity = 1.0;
    QImage m_screenCopy;
    std::future<void> m_memoryMade; // last: waited for before the window goes
};
