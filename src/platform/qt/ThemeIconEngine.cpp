/*
 * Turns one finished theme look-up into pictures. Painting and pixmap requests all end in
 * scaledPixmap(), which lets Qt's loader choose the entry for the size, then renders an SVG file
 * directly or leaves the drawing to the entry. The size queries read the same look-up without
 * drawing. The look-up must not be null but may hold no entries, in which case pictures come out
 * null.
 */
#include "platform/qt/ThemeIconEngine.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPaintDevice>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

namespace {

bool isVectorFile(const QString& file)
{
    return file.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)
           || file.endsWith(QLatin1String(".svgz"), Qt::CaseInsensitive)
           || file.endsWith(QLatin1String(".svg.gz"), Qt::CaseInsensitive);
}

// An SVG file drawn straight at `size`, centred with its proportions kept. Qt's own
// engine for it keeps the file's text and each picture it drew in the program's picture
// cache, a second copy of every icon that the caller keeps anyway; nothing of it stays
// here. A null picture where the file cannot be read.
QPixmap drawVector(const QString& file, const QSize& size)
{
    QSvgRenderer renderer(file);
    // The null picture tells scaledPixmap() to fall back to the entry's own drawing.
    if (!renderer.isValid() || size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // A file with a default size of 48x24 asked for at 64x64 is drawn 64x32, 16 pixels down; one
    // without a default size fills the whole picture.
    QSizeF drawn = renderer.defaultSize().isEmpty() ? QSizeF(size) : QSizeF(renderer.defaultSize());
    drawn.scale(QSizeF(size), Qt::KeepAspectRatio);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2),
                                     drawn));
    // The painter must let go of the image before its data is moved into the pixmap.
    painter.end();
    return QPixmap::fromImage(std::move(image));
}

} // namespace

ThemeIconEngine::ThemeIconEngine(Info info) : m_info(std::move(info)) { }

QString ThemeIconEngine::fileFor(const QThemeIconInfo& info, QSize size)
{
    // Looks up at scale 1, as pixmap() does, so both arrive at the same entry.
    const QIconLoaderEngineEntry* entry = QIconLoaderEngine::entryForSize(info, size);
    return entry != nullptr ? entry->filename : QString();
}

void ThemeIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    // On a screen of ratio 2, a 32-pixel rectangle gets a 64-pixel picture and stays sharp.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1.0;
    painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
}

QPixmap ThemeIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap ThemeIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    // Theme folders have whole scales, so 96 pixels at 1.5 looks for a 48-pixel icon made for
    // scale 2.
    const int integerScale = static_cast<int>(std::ceil(scale));
    QIconLoaderEngineEntry* entry = QIconLoaderEngine::entryForSize(*m_info, size / integerScale, integerScale);
    if (entry == nullptr)
        return {};
    // Other modes, such as disabled, need the entry's own drawing to alter the look.
    if (mode == QIcon::Normal && isVectorFile(entry->filename)) {
        if (QPixmap drawn = drawVector(entry->filename, size); !drawn.isNull())
            return drawn;
    }
    return entry->pixmap(size, mode, state);
}

QSize ThemeIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    QIconLoaderEngineEntry* entry = QIconLoaderEngine::entryForSize(*m_info, size);
    if (entry == nullptr)
        return {0, 0};
    const QIconDirInfo& dir = entry->dir;
    if (dir.type == QIconDirInfo::Scalable || isVectorFile(entry->filename))
        return size;
    if (dir.type == QIconDirInfo::Fallback)
        return QIcon(entry->filename).actualSize(size, mode, state);
    // Bitmaps are never reported larger than their folder's pixels: size 48 at scale 2 gives 96
    // for a request of 128, but 64 for one of 64.
    const int side = std::min<int>(dir.size * dir.scale, std::min(size.width(), size.height()));
    return {side, side};
}

QList<QSize> ThemeIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    QList<QSize> sizes;
    sizes.reserve(static_cast<qsizetype>(m_info->entries.size()));
    for (const auto& entry : m_info->entries) {
        if (entry->dir.type == QIconDirInfo::Fallback)
            sizes.append(QIcon(entry->filename).availableSizes());
        else
            sizes.append(QSize(entry->dir.size, entry->dir.size));
    }
    return sizes;
}

QString ThemeIconEngine::iconName()
{
    return m_info->iconName;
}

bool ThemeIconEngine::isNull()
{
    return m_info->entries.empty();
}

QString ThemeIconEngine::key() const
{
    return QStringLiteral("ThemeIconEngine");
}

QIconEngine* ThemeIconEngine::clone() const
{
    return new ThemeIconEngine(m_info);
}
