#pragma once

#include <QIcon>
#include <QPixmap>

#include <string>

// An application's picture: the shared icon cache's image for the path, fitted into a
// square of `size` points with its aspect ratio kept, scaled once with high-quality
// interpolation. Rendering asks the cache (which loads on first use); painting only
// ever draws the result.
struct AppIconImage {
    std::string path;
    double size = 0;

    QPixmap render(qreal dpr) const;

    // The best picture of `icon` that fits `pixels` × `pixels`: a drawing (SVG) drawn at
    // that size; else taken at the nearest size the icon offers at or above it, reduced
    // in halving steps for quality, and enlarged only when the icon has nothing that big.
    static QPixmap fit(const QIcon& icon, int pixels);
    // The size fit() asks `icon` for.
    static QSize sourceSize(const QIcon& icon, int pixels);
    // True when `icon` is drawn at whatever size it is asked for.
    static bool drawnAtAnySize(const QIcon& icon);
};
