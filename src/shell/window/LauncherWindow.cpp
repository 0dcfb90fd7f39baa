#include "shell/window/LauncherWindow.h"

#include "platform/linux/WaylandActivation.h"
#include "platform/linux/XWayland.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QGraphicsEffect>
#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

// The copy of the screen laid over an opaque window's content at what is left of the
// fade's opacity: that blends to the same pixels as the content faded over the copy, and
// the content is drawn as it always is, straight into the window, where an opacity effect
// would clear a window-sized picture, draw the content into it and blend it again on
// every frame of the fade.
class LauncherWindow::CopyVeil final : public QWidget {
public:
    CopyVeil(QWidget* parent, const QImage& copy) : QWidget(parent), m_copy(copy)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    void setOpacity(double opacity)
    {
        if (opacity == m_opacity)
            return;
        m_opacity = opacity;
        // Fully opaque, it hides the content: Qt then leaves the content undrawn.
        setAttribute(Qt::WA_OpaquePaintEvent, opacity >= 1.0);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_copy.isNull() || m_opacity <= 0)
            return;
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.drawImage(QRectF(rect()), m_copy, QRectF(m_copy.rect()));
    }

private:
    const QImage& m_copy; // the window's screen copy
    double m_opacity = 0;
};

LauncherWindow::LauncherWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Tilewarden"));
    setFocusPolicy(Qt::StrongFocus);
    // A Wayland compositor blends what we leave transparent with the desktop: that is how
    // the window fades in and out there, where a window's opacity cannot be set, and on
    // its XWayland, whose window manager may ignore it.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) || onXWayland())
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

void LauncherWindow::prepareFirstFrameMemory()
{
#if defined(MADV_POPULATE_WRITE)
    // X11's backing store keeps one picture, made when it is sized; Wayland's takes a
    // buffer only as each frame begins, and has none to give before.
    if (m_memoryMade.valid() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    // Made before it is shown, so that the thread runs while the showing's work is done
    // (the screen's copy asked for, the tiles' pictures made), not only while the
    // window system maps it.
    winId();
    QBackingStore* store = backingStore();
    if (store == nullptr)
        return;
    // Qt maps the memory of a window's pictures when the first frame is painted, and that
    // frame takes a page fault for each of its pages as it goes: 2,000 pages and several
    // milliseconds at 1920 x 1080, the window's first frame waiting. Sized now, the
    // memory is there, and a thread has the kernel make its pages meanwhile; asking for
    // the pages changes no byte in them, so the frame may be painted while it runs.
    store->resize(size());
    auto* picture = dynamic_cast<QImage*>(store->paintDevice());
    if (picture == nullptr || picture->isNull())
        return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto bits = reinterpret_cast<std::uintptr_t>(picture->constBits());
    const auto start = bits / page * page;
    const auto end = bits + static_cast<std::uintptr_t>(picture->sizeInBytes());
    m_memoryMade = std::async(std::launch::async, [start, end] {
        // A step at a time, so that this thread never holds the memory map for long.
        constexpr std::uintptr_t step = 256 << 10;
        for (std::uintptr_t at = start; at < end; at += step)
            ::madvise(reinterpret_cast<void*>(at), std::min(step, end - at), MADV_POPULATE_WRITE);
    });
#endif
}

void LauncherWindow::setPaintedOpacity(double opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_paintedOpacity || m_content == nullptr)
        return;
    m_paintedOpacity = opacity;
    applyPaintedFade();
}

void LauncherWindow::setScreenCopy(QImage copy)
{
    m_screenCopy = std::move(copy);
    applyPaintedFade();
}

void LauncherWindow::applyPaintedFade()
{
    if (m_content == nullptr) {
        update();
        return;
    }
    const bool fading = m_paintedOpacity < 1.0;
    // A translucent window leaves parts of the content see-through; everywhere else the
    // background covers all of it, and the copy can be laid over it.
    const bool veiled = fading && !m_screenCopy.isNull() && !testAttribute(Qt::WA_TranslucentBackground);
    if (veiled) {
        if (m_veil == nullptr)
            m_veil = new CopyVeil(this, m_screenCopy);
        m_veil->setGeometry(rect());
        m_veil->raise();
        m_veil->setOpacity(1.0 - m_paintedOpacity);
        m_veil->show();
    } else if (m_veil != nullptr) {
        m_veil->hide();
    }
    const bool effect = fading && !veiled;
    // While the effect is on, every frame of the content is drawn into a picture first:
    // it is only on for the fade itself.
    if (effect && m_fade == nullptr) {
        m_fade = new QGraphicsOpacityEffect(m_content);
        m_content->setGraphicsEffect(m_fade);
    }
    if (m_fade != nullptr) {
        m_fade->setOpacity(m_paintedOpacity);
        m_fade->setEnabled(effect);
    }
    update();
}

void LauncherWindow::resizeEvent(QResizeEvent* event)
{
    if (m_veil != nullptr)
        m_veil->setGeometry(rect());
    QWidget::resizeEvent(event);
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
