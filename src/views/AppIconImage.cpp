#include "views/AppIconImage.h"

#include "catalog/IconCache.h"

#include <QImage>

#include <algorithm>
#include <cmath>

QPixmap AppIconImage::render(qreal dpr) const
{
    const int pixels = std::max(1, static_cast<int>(std::lround(size * dpr)));
    QPixmap picture = fit(IconCache<QIcon>::shared().icon(path), pixels);
    // Set last, because fit() counts in plain pixels: size 48 at ratio 2 gives 96 pixels, drawn as
    // 48 points.
    picture.setDevicePixelRatio(dpr);
    return picture;
}

QSize AppIconImage::sourceSize(const QIcon& icon, int pixels)
{
    // A drawing is drawn at the size shown: sharper than a larger picture shrunk, and
    // nothing larger is made on the way.
    if (drawnAtAnySize(icon))
        return {pixels, pixels};
    // The smallest offered size that is not smaller than wanted, else the largest.
    QSize source;
    QSize largest;
    for (const QSize& offered : icon.availableSizes()) {
        if (offered.width() * offered.height() > largest.width() * largest.height())
            largest = offered;
        if (offered.width() >= pixels && offered.height() >= pixels
            && (!source.isValid() || offered.width() < source.width()))
            source = offered;
    }
    if (!source.isValid())
        source = largest.isValid() && largest.width() > pixels ? largest : QSize(pixels, pixels);
    return source;
}

bool AppIconImage::drawnAtAnySize(const QIcon& icon)
{
    // Far beyond any folder of pictures a theme has: only a drawing offers it.
    constexpr int probe = 4096;
    const QSize offered = icon.actualSize(QSize(probe, probe));
    return std::max(offered.width(), offered.height()) == probe;
}

QPixmap AppIconImage::fit(const QIcon& icon, int pixels)
{
    const QSize wanted(pixels, pixels);
    if (icon.isNull()) {
        QPixmap empty(wanted);
        empty.fill(Qt::transparent);
        return empty;
    }

    QImage image = icon.pixmap(sourceSize(icon, pixels), 1.0).toImage();
    if (image.isNull()) {
        QPixmap empty(wanted);
        empty.fill(Qt::transparent);
        return empty;
    }
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    const QSize target = image.size().scaled(wanted, Qt::KeepAspectRatio);
    // From 512 to a target of 96 this goes 256, 128 and stops, as 128 is below 192; the last step
    // then scales 128 to 96.
    while (image.width() >= 2 * target.width() && image.height() >= 2 * target.height())
        image = image.scaled(image.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(image);
}
