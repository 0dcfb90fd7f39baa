#include "shell/window/LauncherWindow.h"

#include "platform/linux/WaylandActivation.h"
#include "platform/linux/WaylandLayerSurface.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

LauncherWindow::LauncherWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_overlay(WaylandLayerSurface::ifOffered())
{
    setWindowTitle(QStringLiteral("Tilewarden"));
    setFocusPolicy(Qt::StrongFocus);
    // Wayland offers no screen copy to blur: there the content paints a translucent tint
    // over whatever lies behind. On X11 the content paints its own blurred copy.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        setAttribute(Qt::WA_TranslucentBackground);
    if (m_overlay) {
        WaylandLayerSurface::prepare();
        setWindowFlag(Qt::BypassWindowManagerHint, true);
        m_overlay->resized = [this](QSize size) { resize(size); };
        // The output went away: hidden, as if the desktop had closed the window.
        m_overlay->closed = [this] { QMetaObject::invokeMethod(this, [this] { hideAsAsked(); }, Qt::QueuedConnection); };
    }
}

// Out of line: the overlay's type is complete here. It goes before the window's surface.
LauncherWindow::~LauncherWindow() = default;

void LauncherWindow::setVisible(bool visible)
{
    // The role goes before Qt destroys the surface that carries it.
    if (!visible && m_overlay)
        m_overlay->detach();
    QWidget::setVisible(visible);
    // Qt made a new surface for this showing and has drawn nothing on it yet.
    if (visible && m_overlay && windowHandle() != nullptr && screen() != nullptr)
        m_overlay->attach(*windowHandle(), *screen());
}

void LauncherWindow::activateWithToken(const std::string& token)
{
    if (m_overlay || !isVisible() || windowHandle() == nullptr)
        return;
    wayland_activation::activate(*windowHandle(), token);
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
    hideAsAsked();
}

void LauncherWindow::hideAsAsked()
{
    if (m_closeRequest)
        m_closeRequest();
}
