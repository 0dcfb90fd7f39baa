/*
 * Converts icon pictures between QPixmap and the store's plain rows of bytes, and decides when a
 * kept one still applies. find() and keep() both go through m_fileOf to the icon file and its
 * stamp, while findBeforeLookUp() goes by desktop entry and theme alone and hands back the source
 * stamp for drawsFrom() to compare later. Until use() is called, and again after stopKeeping(),
 * searches come back empty and writes do nothing.
 */
#include "views/KeptIconPictures.h"

#include "catalog/IconPictureStore.h"

#include <QIcon>
#include <QImage>

#include <cstring>

namespace {

std::string themeName()
{
    return QIcon::themeName().toStdString();
}

IconFileStamp entryStamp(const std::string& appPath)
{
    // An application that is not a plain file (a bundle folder) has no stamp: its
    // pictures are only ever found after a look-up.
    return IconFileStamp::of(appPath).value_or(IconFileStamp {.path = {}});
}

} // namespace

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
    // With the function dropped as well, drawsFrom() answers false from here on, even for a file
    // that has not changed.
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
    // Made before keepCopyFor() adds to the store that `kept` points into; `kept` is not read
    // after that call.
    QPixmap picture = QPixmap::fromImage(imageOf(*kept));
    // Kept for another application drawn from the same file, or for this one's entry or
    // theme as they were: kept again under this entry as it is, for a start that finds it
    // before looking it up.
    if (kept->entry != entryStamp(appPath) || kept->theme != themeName())
        keepCopyFor(appPath, *kept);
    return picture;
}

std::optional<KeptIconPictures::Unchecked> KeptIconPictures::findBeforeLookUp(const std::string& appPath, int pixels)
{
    if (m_store == nullptr)
        return std::nullopt;
    // m_fileOf is not asked here, so the answer costs no icon look-up.
    const IconPicture* kept = m_store->findForEntry(appPath, themeName(), pixels);
    if (kept == nullptr)
        return std::nullopt;
    return Unchecked {.picture = QPixmap::fromImage(imageOf(*kept)), .drawnFrom = kept->source};
}

bool KeptIconPictures::drawsFrom(const std::string& appPath, QSize source, const IconFileStamp& file) const
{
    if (!m_fileOf)
        return false;
    const auto drawn = m_fileOf(appPath, source);
    // A file that can no longer be stamped gives an empty optional, which equals no stamp, so the
    // answer is then false.
    return drawn && *drawn == file.path && IconFileStamp::of(*drawn) == file;
}

void KeptIconPictures::forget(const std::string& appPath, int pixels)
{
    if (m_store != nullptr)
        m_store->remove(appPath, pixels);
}

QImage KeptIconPictures::imageOf(const IconPicture& kept)
{
    QImage image(kept.width, kept.height, QImage::Format_ARGB32_Premultiplied);
    // Kept rows follow one another without padding, 4 bytes a pixel: at a width of 64 a row takes
    // 256 bytes and row 2 starts at byte 512.
    const auto rowBytes = static_cast<std::size_t>(kept.width) * 4;
    for (int y = 0; y < kept.height; ++y)
        std::memcpy(image.scanLine(y), kept.pixels.data() + rowBytes * static_cast<std::size_t>(y), rowBytes);
    return image;
}

void KeptIconPictures::keepCopyFor(const std::string& appPath, const IconPicture& kept)
{
    // Copied whole, so that the source stamp and pixels stay as they were and only the entry and
    // theme change.
    IconPicture copy = kept;
    copy.entry = entryStamp(appPath);
    copy.theme = themeName();
    m_store->add(std::move(copy));
}

void KeptIconPictures::keep(const std::string& appPath, QSize source, int pixels, const QPixmap& picture)
{
    if (m_store == nullptr || !m_fileOf || picture.isNull())
        return;
    const auto file = m_fileOf(appPath, source);
    const auto stamp = file ? IconFileStamp::of(*file) : std::nullopt;
    // Without a stamp of its icon file a picture could not be matched by find() later, so it is
    // not kept.
    if (!stamp)
        return;
    // The same format imageOf() fills, so the bytes go back unconverted.
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // `edge` is the size asked for, which searches go by; width and height are the picture's own
    // and may differ from it.
    IconPicture kept {.source = *stamp,
                      .entry = entryStamp(appPath),
                      .theme = themeName(),
                      .edge = pixels,
                      .width = image.width(),
                      .height = image.height(),
                      .pixels = {}};
    const auto rowBytes = static_cast<std::size_t>(image.width()) * 4;
    kept.pixels.reserve(rowBytes * static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        kept.pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
    m_store->add(std::move(kept));
}
