#include "views/BackgroundLayer.h"

#include "views/ImageEffects.h"
#include "views/Painting.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QtGui/qguiapplication_platform.h>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// The desktop is blurred at an eighth of its size: as smooth as a large blur on the
// full picture for a small share of the work.
constexpr int backdropReduction = 8;
constexpr double backdropSigma = 3.5; // pixels of the reduced picture
constexpr double gradientOpacity = 0.58;
constexpr double glowRadius = 900;

bool canGrabScreen()
{
#if QT_CONFIG(xcb)
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr && x11->display() != nullptr && x11->connection() != nullptr;
#else
    return false;
#endif
}

QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
}

// Gradients over a whole screen band visibly in 8 bits; a faint noise of one step
// breaks the bands up.
// A well-mixed hash of the pixel position: no pattern a person could see.
std::uint32_t noiseAt(std::uint32_t x, std::uint32_t y)
{
    std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

void dither(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int d = static_cast<int>(noiseAt(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) % 3) - 1;
            const QRgb p = line[x];
            const int a = qAlpha(p);
            const auto clamp = [&](int v) { return std::clamp(v + d, 0, a); };
            line[x] = qRgba(clamp(qRed(p)), clamp(qGreen(p)), clamp(qBlue(p)), a);
        }
    }
}

} // namespace

BackgroundLayer::BackgroundLayer(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

BackgroundLayer::Colors BackgroundLayer::colors(BackgroundTheme theme)
{
    double s[3] = {0.18, 0.35, 0.63};
    double e[3] = {0.04, 0.10, 0.28};
    switch (theme) {
    case BackgroundTheme::blue: break;
    case BackgroundTheme::purple:
        s[0] = 0.40, s[1] = 0.25, s[2] = 0.62;
        e[0] = 0.14, e[1] = 0.07, e[2] = 0.30;
        break;
    case BackgroundTheme::green:
        s[0] = 0.13, s[1] = 0.47, s[2] = 0.38;
        e[0] = 0.02, e[1] = 0.17, e[2] = 0.14;
        break;
    }
    return {rgb(s[0], s[1], s[2]), rgb((s[0] + e[0]) / 2, (s[1] + e[1]) / 2, (s[2] + e[2]) / 2), rgb(e[0], e[1], e[2])};
}

QColor BackgroundLayer::tint(bool translucentWindow)
{
    return QColor(14, 16, 24, translucentWindow ? 170 : 255);
}

void BackgroundLayer::setTheme(BackgroundTheme theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    m_stale = true;
    update();
}

void BackgroundLayer::prepareBackdrop(QScreen* screen)
{
    if (screen == nullptr || !canGrabScreen()) {
        setBackdrop({}, true);
        return;
    }
    const QPixmap grabbed = screen->grabWindow(0);
    setBackdrop(grabbed.toImage(), false);
}

void BackgroundLayer::setBackdrop(const QImage& image, bool blurred)
{
    if (image.isNull()) {
        m_backdrop = QImage();
    } else if (blurred) {
        m_backdrop = image;
    } else {
        const QSize reduced(std::max(1, image.width() / backdropReduction), std::max(1, image.height() / backdropReduction));
        QImage small = image.scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        image_effects::blur(small, backdropSigma);
        // Enlarged in doublings, each smoothed a little, up to half the screen: one
        // large bilinear step would leave a visible lattice in the blur.
        while (small.width() * 4 <= image.width()) {
            small = small.scaled(small.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            image_effects::blur(small, 1.0);
        }
        m_backdrop = small;
    }
    m_stale = true;
    update();
}

const QPixmap& BackgroundLayer::composite()
{
    if (m_stale || m_composite.size() != size() * devicePixelRatioF())
        rebuild();
    return m_composite;
}

void BackgroundLayer::rebuild()
{
    m_stale = false;
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = size() * dpr;
    if (pixels.isEmpty()) {
        m_composite = QPixmap();
        return;
    }
    const QRectF area(QPointF(0, 0), QSizeF(size()));

    // The theme's layers depend only on the size and the theme, not on the desktop
    // behind: made once, they are laid over each new backdrop in one step.
    if (m_overlay.size() != pixels || m_overlay.devicePixelRatio() != dpr || m_overlayTheme != m_theme) {
        m_overlay = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_overlay.setDevicePixelRatio(dpr);
        m_overlay.fill(Qt::transparent);
        m_overlayTheme = m_theme;
        QPainter painter(&m_overlay);
        const Colors c = colors(m_theme);
        QLinearGradient diagonal(area.topLeft(), area.bottomRight());
        diagonal.setColorAt(0, c.start);
        diagonal.setColorAt(0.45, c.middle);
        diagonal.setColorAt(1, c.end);
        painter.setOpacity(gradientOpacity);
        painter.fillRect(area, diagonal);
        painter.setOpacity(1);
        QRadialGradient glow(QPointF(area.width() / 2, 0), glowRadius);
        glow.setColorAt(0, painting::white(0.12));
        glow.setColorAt(1, painting::white(0));
        painter.fillRect(area, glow);
        painter.end();
        dither(m_overlay);
    }

    const bool translucent = window() != nullptr && window()->testAttribute(Qt::WA_TranslucentBackground);
    QImage canvas(pixels, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(dpr);
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (m_backdrop.isNull()) {
        painter.fillRect(area, tint(translucent));
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(area, m_backdrop);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QPointF(0, 0), m_overlay);
    painter.end();
    m_composite = QPixmap::fromImage(std::move(canvas));
}

void BackgroundLayer::paintEvent(QPaintEvent* event)
{
    const QPixmap& picture = composite();
    QPainter painter(this);
    if (window() != nullptr && window()->testAttribute(Qt::WA_TranslucentBackground))
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect exposed = event->rect();
    const qreal dpr = picture.devicePixelRatio();
    painter.drawPixmap(exposed, picture,
                       QRectF(exposed.x() * dpr, exposed.y() * dpr, exposed.width() * dpr, exposed.height() * dpr));
}

void BackgroundLayer::resizeEvent(QResizeEvent* event)
{
    m_stale = true;
    QWidget::resizeEvent(event);
}
