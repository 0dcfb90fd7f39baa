/*
 * Converts icon pictures between QPixmap and the raw pixels of a store, looked up by a stamp of
 * the icon file and the edge in pixels. find() and keep() both resolve and stamp the file anew on
 * each call. use() has to come first: before it, and after stopKeeping(), find() returns nothing
 * and keep() does nothing.
 */
#include "views/KeptIconPictures.h"

#include "catalog/IconPictureStore.h"

#include <QImage>

#include <cstring>

KeptIconPictures& KeptIconPictures::shared()
{
    static KeptIconPictures instance;
    return instance;
}

void KeptIconPictures::use(IconPictureStore* store, FileOf fileOf)
{
    m_store = store;
    m_fileOf = std::move(fileOf);
}

void KeptIconPictures::stopKeeping()
{
    m_store = nullptr;
    m_fileOf = nullptr;
}

std::optional<QPixmap> KeptIconPictures::find(const std::string& appPath, QSize source, int pixels)
{
    if (m_store == nullptr || !m_fileOf)
        return std::nullopt;
    const auto file = m_fileOf(appPath, source);
    const auto stamp = file ? IconFileStamp::of(*file) : std::nullopt;
    const IconPicture* kept = stamp ? m_store->find(*stamp, pixels) : nullptr;
    if (kept == nullptr)
        return std::nullopt;
    // The stored pixels are packed rows of width × 4 bytes, as keep() writes them. They are
    // copied, so the returned picture doesn't depend on the store's entry.
    QImage image(kept->width, kept->height, QImage::Format_ARGB32_Premultiplied);
    const auto rowBytes = static_cast<std::size_t>(kept->width) * 4;
    for (int y = 0; y < kept->height; ++y)
        std::memcpy(image.scanLine(y), kept->pixels.data() + rowBytes * static_cast<std::size_t>(y), rowBytes);
    return QPixmap::fromImage(std::move(image));
}

void KeptIconPictures::keep(const std::string& appPath, QSize source, int pixels, const QPixmap& picture)
{
    if (m_store == nullptr || !m_fileOf || picture.isNull())
        return;
    const auto file = m_fileOf(appPath, source);
    const auto stamp = file ? IconFileStamp::of(*file) : std::nullopt;
    if (!stamp)
        return;
    // Must be the format in which find() rebuilds the picture, or the bytes would be misread.
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    IconPicture kept {.source = *stamp, .edge = pixels, .width = image.width(), .height = image.height(), .pixels = {}};
    const auto rowBytes = static_cast<std::size_t>(image.width()) * 4;
    kept.pixels.reserve(rowBytes * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        kept.pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
    m_store->add(std::move(kept));
}
