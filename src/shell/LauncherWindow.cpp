#include "shell/LauncherWindow.h"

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
    event->ignore();
    if (m_closeRequest)
        m_closeRequest();
}
