#pragma once

#include <QWidget>

#include <functional>

// The launcher's window: frameless, above other windows, covering one whole screen, and
// able to take the keyboard focus. The desktop never closes it: a close asked for there
// (Alt+F4, a taskbar's Close) hides the launcher instead.
class LauncherWindow final : public QWidget {
public:
    LauncherWindow();

    // What a close request does; the controller hides the launcher.
    void setCloseRequestHandler(std::function<void()> handler) { m_closeRequest = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> m_closeRequest;
};
