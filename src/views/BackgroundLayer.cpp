#include "views/BackgroundLayer.h"

#include "graphics/ImageEffects.h"
#include "graphics/WholePageImage.h"
#include "views/DesktopBackdropSource.h"
#include "views/Painting.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace {

// The desktop is blurred at an eighth of its size: as smooth as a large blur on the
// full picture for a small share of the work.
constexpr int backdropReduction = 8;
// The composite's pixels per widget pixel, each way.
constexpr int compositeReduction = 2;
constexpr double backdropSigma = 3.5; // pixels of the reduced picture
constexpr double gradientOpacity = 0.58;
constexpr double glowRadius = 900;

QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
}

// Copies `picture`, at half the widget's pixels, twice as large into the memory the
// painter draws to, within `region`: each row is widened once and written twice, where
// the painter's own enlarging goes pixel by pixel at several times the cost, on every
// frame. False, with nothing drawn, where the painter does not draw into plain 32-bit
// memory at the widget's own scale.
bool doubleInto(QPainter& painter, const QImage& picture, const QRegion& region)
{
    QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster || engine->paintDevice() == nullptr
        || engine->paintDevice()->devType() != QInternal::Image || picture.devicePixelRatio() * compositeReduction != 1
        || picture.depth() != 32)
        return false;
    auto* target = static_cast<QImage*>(engine->paintDevice());
    // A shared picture would be copied on the first write, away from the painter.
    if (!image_effects::isPlain32(*target) || !target->isDetached())
        return false;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::round(transform.dx())
        || transform.dy() != std::round(transform.dy()))
        return false;
    const QPoint offset(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    const QRect covered = QRect(offset, picture.size() * compositeReduction) & target->rect();
    for (const QRect& area : region) {
        const QRect rect = area.translated(offset) & covered;
        if (rect.isEmpty())
            continue;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine((y - offset.y()) / 2));
            auto* to = reinterpret_cast<QRgb*>(target->scanLine(y));
            if (y > rect.top() && (y - offset.y()) % 2 == 1) {
                // The same source row as the line above: a plain copy.
                const auto* above = reinterpret_cast<const QRgb*>(target->constScanLine(y - 1));
                std::copy(above + rect.left(), above + rect.right() + 1, to + rect.left());
                continue;
            }
            // Each source pixel makes two target pixels; an odd start takes half a pair.
            const int first = rect.left() - offset.x();
            const QRgb* source = from + first / 2;
            int x = rect.left();
            if (first % 2 == 1)
                to[x++] = *source++ | 0xff000000u;
            for (; x < rect.right(); x += 2) {
                const QRgb pixel = *source++ | 0xff000000u;
                to[x] = pixel;
                to[x + 1] = pixel;
            }
            if (x == rect.right())
                to[x] = *source | 0xff000000u;
        }
    }
    return true;
}

QSize overlaySizeFor(QSize compositePixels)
{
    return {(compositePixels.width() + 1) / 2, (compositePixels.height() + 1) / 2};
}

// The theme's gradient and glow over `area` points, for a composite of `pixels` at
// `ratio` pixels a point. Nothing in them is finer than a few hundred points: they are
// made at half the composite's pixels each way, a quarter of its memory, and enlarged
// as they are laid over the desktop (which dithers the result against the gradient's
// banding). Only pictures are touched: made on any thread.
void drawOverlay(QImage& overlay, qreal ratio, BackgroundTheme theme, const QRectF& area)
{
    ratio /= 2;
    overlay.fill(Qt::transparent);
    QPainter painter(&overlay);
    // By hand: a painter scales by a picture's own ratio only above 1.
    painter.scale(ratio, ratio);
    const BackgroundLayer::Colors c = BackgroundLayer::colors(theme);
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
}

QImage overlayFor(QSize pixels, qreal ratio, BackgroundTheme theme, const QRectF& area)
{
    QImage overlay(overlaySizeFor(pixels), QImage::Format_ARGB32_Premultiplied);
    drawOverlay(overlay, ratio, theme, area);
    return overlay;
}

} // namespace

BackgroundLayer::BackgroundLayer(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

BackgroundLayer::~BackgroundLayer() = default;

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

QColor BackgroundLayer::tint()
{
    return QColor(14, 16, 24);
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
    std::optional<DesktopBackdropSource::Picture> picture;
    if (screen != nullptr && m_backdropSource != nullptr)
        picture = m_backdropSource->read(*screen, backdropReduction);
    if (!picture) {
        setBackdrop({}, true);
        return;
    }
    if (picture->reduction == backdropReduction) {
        setReducedBackdrop(std::move(picture->image));
        return;
    }
    setBackdrop(picture->image, false);
}

void BackgroundLayer::setBackdrop(const QImage& image, bool blurred)
{
    if (image.isNull() || blurred) {
        // Composing reads 32-bit pixels only.
        m_backdrop = image_effects::plain32(image);
        m_stale = true;
        update();
        return;
    }
    // Every second row of a block, as the X server's own reduced reading takes: the same
    // picture once blurred, for half the reading of a whole screen.
    setReducedBackdrop(image_effects::reduce(image, backdropReduction, backdropReduction / 4));
}

void BackgroundLayer::setReducedBackdrop(QImage reduced)
{
    image_effects::blur(reduced, backdropSigma, m_scratch);
    m_backdrop = std::move(reduced);
    m_stale = true;
    update();
}

const QImage& BackgroundLayer::composite()
{
    if (m_stale || m_composite.size() != compositeSize())
        rebuild();
    return m_composite;
}

QSize BackgroundLayer::compositeSizeFor(QSize widgetSize, qreal dpr)
{
    const QSizeF pixels = QSizeF(widgetSize) * dpr / compositeReduction;
    return {static_cast<int>(std::ceil(pixels.width())), static_cast<int>(std::ceil(pixels.height()))};
}

QSize BackgroundLayer::compositeSize() const
{
    return compositeSizeFor(size(), devicePixelRatioF());
}

QImage::Format BackgroundLayer::compositeFormat() const
{
    // Opaque where it can be: enlarging an opaque picture onto the window is a plain copy,
    // a translucent one is blended pixel by pixel.
    const bool translucent = window() != nullptr && window()->testAttribute(Qt::WA_TranslucentBackground);
    return translucent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

void BackgroundLayer::prepareAhead(QSize widgetSize, qreal dpr)
{
    if (m_ahead.valid() || !m_overlay.isNull())
        return;
    const QSize pixels = compositeSizeFor(widgetSize, dpr);
    if (pixels.isEmpty())
        return;
    const qreal ratio = dpr / compositeReduction;
    const BackgroundTheme theme = m_theme;
    const QImage::Format format = compositeFormat();
    const QRectF area(QPointF(0, 0), QSizeF(widgetSize));
    // The overlay's memory is taken here: taken by the thread, it would stay with that
    // thread's own pool of memory, a couple of megabytes that nothing uses again.
    QImage overlay(overlaySizeFor(pixels), QImage::Format_ARGB32_Premultiplied);
    QImage composite = whole_page_image::make(pixels, format);
    m_ahead = std::async(std::launch::async,
                         [=, overlay = std::move(overlay), composite = std::move(composite)]() mutable {
        drawOverlay(overlay, ratio, theme, area);
        Ahead ahead {.ratio = ratio,
                     .theme = theme,
                     .overlay = std::move(overlay),
                     .composite = std::move(composite)};
        // What the first frame shows before any desktop is blurred; its memory is taken
        // here, page by page, rather than in that frame.
        composeTint(ahead.overlay, ahead.composite);
        return ahead;
    });
}

void BackgroundLayer::composeTint(const QImage& overlay, QImage& composite)
{
    QImage tinted(1, 1, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(tint());
    image_effects::enlargeInto(tinted, composite, &overlay, image_effects::Finish::dithered);
}

void BackgroundLayer::adoptAhead()
{
    if (!m_ahead.valid())
        return;
    Ahead ahead = m_ahead.get();
    // Where the size, ratio or theme turned out otherwise, rebuild() makes its own.
    const bool overlayAdopted = m_overlay.isNull();
    if (overlayAdopted) {
        m_overlay = std::move(ahead.overlay);
        m_overlayTheme = ahead.theme;
        m_overlayRatio = ahead.ratio;
    }
    if (m_composite.isNull()) {
        m_composite = std::move(ahead.composite);
        m_compositeIsTint = overlayAdopted; // laid under that overlay
    }
}

void BackgroundLayer::rebuild()
{
    m_stale = false;
    const qreal ratio = devicePixelRatioF() / compositeReduction;
    const QSize pixels = compositeSize();
    if (pixels.isEmpty()) {
        m_composite = QImage();
        return;
    }
    const QRectF area(QPointF(0, 0), QSizeF(size()));
    adoptAhead();

    // The theme's layers depend only on the size and the theme, not on the desktop
    // behind: made once, they are laid over each new backdrop in one step.
    if (m_overlay.isNull() || m_overlayRatio != ratio || m_overlayTheme != m_theme
        || m_overlay.size() != overlaySizeFor(pixels)) {
        m_overlay = overlayFor(pixels, ratio, m_theme, area);
        m_overlayTheme = m_theme;
        m_overlayRatio = ratio;
        m_compositeIsTint = false;
    }

    // Written over the last one where it fits: fresh memory costs a page fault for every
    // page, a good part of a showing.
    const QImage::Format format = compositeFormat();
    if (m_composite.size() != pixels || m_composite.format() != format) {
        m_composite = whole_page_image::make(pixels, format);
        m_compositeIsTint = false;
    }
    m_composite.setDevicePixelRatio(1);

    if (m_backdrop.isNull()) {
        m_doublings.clear();
        if (!m_compositeIsTint)
            composeTint(m_overlay, m_composite);
        m_compositeIsTint = true;
        m_composite.setDevicePixelRatio(ratio);
        return;
    }
    m_compositeIsTint = false;
    // Enlarged in doublings, each smoothed a little, up to half the picture: one large
    // bilinear step would leave a visible lattice in the blur.
    std::size_t doublings = 0;
    for (QSize size = m_backdrop.size(); size.width() * 4 <= pixels.width() && size.height() * 4 <= pixels.height();
         size *= 2)
        ++doublings;
    m_doublings.resize(doublings);
    const QImage* desktop = &m_backdrop;
    for (QImage& doubled : m_doublings) {
        if (doubled.size() != desktop->size() * 2)
            doubled = QImage(desktop->size() * 2, QImage::Format_ARGB32_Premultiplied);
        image_effects::enlargeInto(*desktop, doubled);
        image_effects::blur(doubled, 1.0, m_scratch);
        desktop = &doubled;
    }
    image_effects::enlargeInto(*desktop, m_composite, &m_overlay, image_effects::Finish::dithered);
    m_composite.setDevicePixelRatio(ratio);
    // A megabyte that would only wait for the next showing, where taking it afresh costs
    // hundredths of a millisecond (over a screen copy, after that showing's first frame).
    m_doublings = {};
    m_scratch = {};
}

void BackgroundLayer::paintEvent(QPaintEvent* event)
{
    const QImage& picture = composite();
    QPainter painter(this);
    const bool translucent = window() != nullptr && window()->testAttribute(Qt::WA_TranslucentBackground);
    if (!translucent && doubleInto(painter, picture, event->region()))
        return;
    if (translucent)
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    const QRect exposed = event->rect();
    const qreal dpr = picture.devicePixelRatio();
    painter.drawImage(exposed, picture,
                       QRectF(exposed.x() * dpr, exposed.y() * dpr, exposed.width() * dpr, exposed.height() * dpr));
}

void BackgroundLayer::resizeEvent(QResizeEvent* event)
{
    m_stale = true;
    QWidget::resizeEvent(event);
}
