#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class WaylandLayerSurface;

// The launcher's window: frameless, above other windows, covering one whole screen, and
// able to take the keyboard focus. The desktop never closes it: a close asked for there
// (Alt+F4, a taskbar's Close) hides the launcher instead. Where a Wayland compositor offers
// the layer shell, the window is an overlay over its whole output instead of a full-screen
// window, and has the keyboard to itself while shown.
class LauncherWindow final : public QWidget {
public:
    LauncherWindow();
    ~LauncherWindow() override;

    // What a close request does; the controller hides the launcher.
    void setCloseRequestHandler(std::function<void()> handler) { m_closeRequest = std::move(handler); }

    // Brings the shown window to the front for a start of the program from the desktop
    // that was handed `token` (Wayland's activation token). An overlay needs none.
    void activateWithToken(const std::string& token);

    bool isOverlay() const { return m_overlay != nullptr; }

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void hideAsAsked();

    std::function<void()> m_closeRequest;
    std::unique_ptr<WaylandLayerSurface> m_overlay;
};
