#include "shell/window/LauncherWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>

LauncherWindow::LauncherWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Tilewarden"));
    setFocusPolicy(Qt::StrongFocus);
    // Wayland offers no screen copy to blur: there the content paints a translucent tint
    // over whatever lies behind. On X11 the content paints its own blurred copy.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        setAttribute(Qt::WA_TranslucentBackground);
}

void LauncherWindow::closeEvent(QCloseEvent* event)
{
    // A close the program asks for itself (QCoreApplication::quit() closes every window
    // before it ends the loop) goes through; only the desktop's closes hide instead.
    if (!event->spontaneous()) {
        event->accept();
        return;
    }
    event->ignore();
    if (m_closeRequest)
        m_closeRequest();
}
