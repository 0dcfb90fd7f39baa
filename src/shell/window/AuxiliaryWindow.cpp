#include "shell/window/AuxiliaryWindow.h"

#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace auxiliary_window {

void standAlone(QWidget& window)
{
    // A plain window rather than a dialog: Qt names a parentless dialog transient for the
    // program's group of windows on X11, and the launcher is one of them.
    window.setParent(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                  | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    if (QWindow* handle = window.windowHandle())
        handle->setTransientParent(nullptr);
}

void bringForward(QWidget& window)
{
    if (!window.isVisible())
        return;
    if (window.isMinimized())
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.raise();
    window.activateWindow();
}

void bringForwardWhenShown(QWidget& window)
{
    QTimer::singleShot(0, &window, [&window] { bringForward(window); });
}

} // namespace auxiliary_window
