#include "shell/window/LauncherWindow.h"

#include "platform/linux/WaylandActivation.h"
#include "platform/linux/WaylandLayerSurface.h"

#include <QCloseEvent>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

LauncherWindow::LauncherWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_overlay(WaylandLayerSurface::ifOffered())
{
    setWindowTitle(QStringLiteral("Tilewarden"));
    setFocusPolicy(Qt::StrongFocus);
    // A Wayland compositor blends what we leave transparent with the desktop: that is how
    // the window fades in and out there, where a window's opacity cannot be set.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        setAttribute(Qt::WA_TranslucentBackground);
    if (m_overlay) {
        WaylandLayerSurface::prepare();
        setWindowFlag(Qt::BypassWindowManagerHint, true);
        m_overlay->resized = [this](QSize size) { resize(size); };
        // The output went away: hidden, as if the desktop had closed the window.
        m_overlay->closed = [this] { QMetaObject::invokeMethod(this, [this] { hideAsAsked(); }, Qt::QueuedConnection); };
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

// Out of line: the overlay's type is complete here. It goes before the window's surface.
LauncherWindow::~LauncherWindow() = default;

void LauncherWindow::setContent(QWidget* content)
{
    m_content = content;
    layout()->addWidget(content);
}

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

void LauncherWindow::setPaintedOpacity(double opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_paintedOpacity || m_content == nullptr)
        return;
    m_paintedOpacity = opacity;
    // While the effect is on, every frame of the content is drawn into a picture first:
    // it is only on for the fade itself.
    if (m_fade == nullptr) {
        m_fade = new QGraphicsOpacityEffect(m_content);
        m_content->setGraphicsEffect(m_fade);
    }
    m_fade->setOpacity(opacity);
    m_fade->setEnabled(opacity < 1.0);
    update();
}

void LauncherWindow::setScreenCopy(QImage copy)
{
    m_screenCopy = std::move(copy);
    update();
}

void LauncherWindow::paintEvent(QPaintEvent* event)
{
    if (m_screenCopy.isNull() || m_paintedOpacity >= 1.0)
        return;
    QPainter painter(this);
    const QRect exposed = event->rect();
    const qreal ratio = devicePixelRatioF();
    painter.drawImage(exposed, m_screenCopy,
                      QRectF(exposed.x() * ratio, exposed.y() * ratio, exposed.width() * ratio,
                             exposed.height() * ratio));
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
