#include "shell/window/X11DesktopBackdrop.h"

#include "platform/linux/X11ScreenGrab.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>

#include <utility>

namespace {

const QNativeInterface::QX11Application* x11Screen()
{
#if QT_CONFIG(xcb)
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr || x11->connection() == nullptr)
        return nullptr;
    return x11;
#else
    return nullptr;
#endif
}

// The screen's area in the root window's device pixels.
QRect deviceArea(const QScreen& screen)
{
    return {screen.geometry().topLeft(), screen.geometry().size() * screen.devicePixelRatio()};
}

} // namespace

X11DesktopBackdrop::X11DesktopBackdrop() = default;
X11DesktopBackdrop::~X11DesktopBackdrop() = default;

std::optional<DesktopBackdropSource::Picture> X11DesktopBackdrop::read(QScreen& screen, int reduction)
{
    const auto* x11 = x11Screen();
    if (x11 == nullptr)
        return std::nullopt;
    // Straight from the X server's memory, reduced on the way: a full-size copy through
    // the socket costs more than everything else a showing does.
    if (!m_screenGrab)
        m_screenGrab = std::make_unique<X11ScreenGrab>();
    if (auto reduced = m_screenGrab->grab(x11->connection(), x11->display(), deviceArea(screen), reduction))
        return Picture {std::move(*reduced), reduction};
    return Picture {screen.grabWindow(0).toImage(), 1};
}

void X11DesktopBackdrop::requestCopy(QScreen& screen)
{
    const auto* x11 = x11Screen();
    if (x11 != nullptr && !m_screenGrab)
        m_screenGrab = std::make_unique<X11ScreenGrab>();
    m_requestedFromServer
        = x11 != nullptr && m_screenGrab->requestWhole(x11->connection(), x11->display(), deviceArea(screen));
    // Where the server cannot be asked through shared memory: read at once, the ordinary way.
    if (!m_requestedFromServer)
        DesktopBackdropSource::requestCopy(screen);
}

std::optional<QImage> X11DesktopBackdrop::takeCopy()
{
    if (std::exchange(m_requestedFromServer, false))
        return m_screenGrab->takeWhole();
    return DesktopBackdropSource::takeCopy();
}
