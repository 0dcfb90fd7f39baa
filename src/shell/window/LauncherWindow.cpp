#include "shell/window/LauncherWindow.h"

#include "platform/linux/WaylandActivation.h"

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
{
    setWindowTitle(QStringLiteral("Tilewarden"));
    setFocusPolicy(Qt::StrongFocus);
    // A Wayland compositor blends what we leave transparent with the desktop: that is how
    // the window fades in and out there, where a window's opacity cannot be set.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

LauncherWindow::~LauncherWindow() = default;

void LauncherWindow::setContent(QWidget* content)
{
    m_content = content;
    layout()->addWidget(content);
}

void LauncherWindow::activateWithToken(const std::string& token)
{
    if (!isVisible() || windowHandle() == nullptr)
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
