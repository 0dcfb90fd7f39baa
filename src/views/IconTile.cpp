#include "views/IconTile.h"

#include "views/Painting.h"
#include "views/PictureCache.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double gap = 8;
constexpr double highlightPadding = 8;
constexpr double highlightRadius = 18;
constexpr double mergedAppScale = 0.78;
constexpr double mergedFolderScale = 1.12;
// The keyboard's ring: a light band with a thin dark edge on both sides, so that it reads
// on the dark themes and on a light desktop seen through them alike. It lies along the
// inside of the highlight plate's edge, its dark edge one point beyond it (inside the
// tile's bounds even as a spring overshoots), so it stays clear of the icon and of the
// neighbours' names; it grows into place from a little further in.
constexpr double ringWidth = 3;
constexpr double ringEdgeWidth = 1.25;
constexpr double ringOutset = 1; // how far the dark edge reaches beyond the plate
constexpr double ringGrowth = 6;
constexpr double ringOvershootLimit = 1.1;

// Pictures drawn at their natural size land on whole device pixels, so they stay sharp.
QPointF snapped(QPointF p, const QPainter& painter)
{
    const qreal dpr = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    return {std::round(p.x() * dpr) / dpr, std::round(p.y() * dpr) / dpr};
}

void drawCentered(QPainter& painter, const QPixmap& picture, QPointF center)
{
    const QSizeF size = picture.deviceIndependentSize();
    painter.drawPixmap(snapped(center - QPointF(size.width() / 2, size.height() / 2), painter), picture);
}

void drawRing(QPainter& painter, const QRectF& plate, double plateRadius, double ring)
{
    const double shown = std::clamp(ring, 0.0, 1.0);
    if (shown <= 0.0005)
        return;
    // How far inside the plate the middle of the band runs: at rest, and as it grows in
    // (or overshoots a little).
    const double restInset = ringEdgeWidth + ringWidth / 2 - ringOutset;
    const double inset = restInset + (1 - std::min(ring, ringOvershootLimit)) * ringGrowth;
    const QPainterPath path = painting::continuousRoundedRect(plate.adjusted(inset, inset, -inset, -inset),
                                                              std::max(plateRadius - inset, 0.0));
    const double opacity = painter.opacity();
    painter.save();
    painter.setOpacity(opacity * shown);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(path, QPen(painting::black(0.45), ringWidth + 2 * ringEdgeWidth));
    painter.strokePath(path, QPen(painting::white(0.95), ringWidth));
    painter.restore();
}

} // namespace

IconTile::Layout IconTile::layoutFor(const GridMetrics& metrics, QPointF center, double scale)
{
    const double s = metrics.iconSize() * scale;
    const double labelHeight = metrics.labelHeight() * scale;
    const double labelWidth = std::max(metrics.cellSize().width - 8, 0.0) * scale;
    const double stackHeight = s + gap * scale + labelHeight;
    const double stackWidth = std::max(s, labelWidth);
    const double top = center.y() - stackHeight / 2;

    Layout l;
    l.scale = scale;
    l.icon = QRectF(center.x() - s / 2, top, s, s);
    l.label = QRectF(center.x() - labelWidth / 2, top + s + gap * scale, labelWidth, labelHeight);
    const QRectF stack(center.x() - stackWidth / 2, top, stackWidth, stackHeight);
    const double pad = highlightPadding * scale;
    l.highlight = stack.adjusted(-pad, -pad, pad, pad);
    // A folder grows by 12 % under a merge, and labels carry a shadow margin.
    const double grow = std::max(s * (mergedFolderScale - 1) / 2, PictureCache::labelMargin);
    l.bounds = l.highlight.united(l.icon.adjusted(-grow, -grow, grow, grow)).adjusted(-2, -2, 2, 2);
    return l;
}

IconTile::Art IconTile::prepare(double scale, qreal dpr, PictureCache& pictures) const
{
    const Layout l = layout({0, 0}, scale);
    Art art;
    art.isFolder = item.isFolder();
    art.icon = pictures.itemIcon(item, metrics.iconSize() * scale, dpr);
    art.label = pictures.label(name, metrics.labelFontSize() * scale, l.label.size(), dpr);
    if (pressed) {
        art.icon = pictures.pressed(art.icon);
        art.label = pictures.pressed(art.label);
    }
    return art;
}

void IconTile::paint(QPainter& painter, const Layout& l, const Art& art, double merge, bool highlighted, double ring)
{
    if (highlighted) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(painting::continuousRoundedRect(l.highlight, highlightRadius * l.scale), painting::white(0.16));
    }

    const QPointF iconCenter = l.icon.center();
    if (merge > 0.0005) {
        if (!art.isFolder) {
            const double edge = 0.95 * l.icon.width();
            const QRectF plate(iconCenter.x() - edge / 2, iconCenter.y() - edge / 2, edge, edge);
            const double opacity = painter.opacity();
            painter.setOpacity(opacity * std::clamp(merge, 0.0, 1.0));
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(painting::continuousRoundedRect(plate, 0.2 * l.icon.width()), painting::white(0.26));
            painter.setOpacity(opacity);
        }
        const double target = art.isFolder ? mergedFolderScale : mergedAppScale;
        const double scale = 1 + (target - 1) * merge;
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(iconCenter);
        painter.scale(scale, scale);
        const QSizeF size = art.icon.deviceIndependentSize();
        painter.drawPixmap(QPointF(-size.width() / 2, -size.height() / 2), art.icon);
        painter.restore();
    } else {
        drawCentered(painter, art.icon, iconCenter);
    }

    const double labelWidth = art.label.deviceIndependentSize().width();
    const QPointF labelCorner(l.label.center().x() - labelWidth / 2, l.label.top() - PictureCache::labelMargin);
    painter.drawPixmap(snapped(labelCorner, painter), art.label);

    drawRing(painter, l.highlight, highlightRadius * l.scale, ring);
}
