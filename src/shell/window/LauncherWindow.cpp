#include "shell/window/LauncherWindow.h"

#include "platform/linux/WaylandActivation.h"

#include <QCloseEvent>
#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

// The content faded by our own painting: the screen copy first, where there is one, then
// the content over it at the fade's opacity. The copy is drawn here and not by the
// window: Qt leaves the window's own painting out wherever a widget inside the content
// is opaque, as the background is, even while an effect makes the content translucent.
class LauncherWindow::PaintedFadeEffect final : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

    void setOpacity(double opacity)
    {
        m_opacity = opacity;
        update();
    }
    void setBehind(const QImage* behind)
    {
        m_behind = behind;
        update();
    }

protected:
    void draw(QPainter* painter) override
    {
        if (m_behind != nullptr && !m_behind->isNull())
            painter->drawImage(sourceBoundingRect(Qt::LogicalCoordinates), *m_behind, QRectF(m_behind->rect()));
        if (m_opacity <= 0)
            return;
        QPoint offset;
        const QPixmap content = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        if (content.isNull())
            return;
        painter->save();
        painter->setOpacity(m_opacity);
        painter->drawPixmap(offset, content);
        painter->restore();
    }

private:
    double m_opacity = 1.0;
    const QImage* m_behind = nullptr; // the window's screen copy
};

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
        m_fade = new PaintedFadeEffect(m_content);
        m_fade->setBehind(&m_screenCopy);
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
