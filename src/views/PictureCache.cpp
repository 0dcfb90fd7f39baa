/*
 * Makes the pictures the views draw (icons, folders, labels, pressed copies and shadows) and keeps
 * them in memory within a byte budget. A maker typically builds a string key from its inputs, asks
 * find, and on a miss renders the picture and hands it to keep, which trims once the total passes
 * the budget. Entries also carry a source number, so a picture whose icon has changed misses
 * although its key still matches. While m_uncheckedAllowed is set, app icons may come from the
 * last start's pictures without an icon look-up; checkPicturesFoundBeforeLookUp later confirms or
 * drops those.
 */
#include "views/PictureCache.h"

#include "catalog/IconCache.h"
#include "graphics/ImageEffects.h"
#include "views/AppIconImage.h"
#include "views/FolderIcon.h"
#include "views/ItemIcon.h"
#include "views/KeptIconPictures.h"
#include "views/TileLabel.h"
#include "views/TileNameFont.h"

#include <QIcon>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

std::string number(double value)
{
    // Keeps three decimals, so 1.25 becomes "1250" and values that round to the same thousandth
    // share a key.
    return std::to_string(std::lround(value * 1000));
}

std::size_t bytesOf(const QPixmap& pixmap)
{
    // Depths below 8 bits count as one byte per pixel, and a null pixmap counts as 0.
    return static_cast<std::size_t>(pixmap.width()) * static_cast<std::size_t>(pixmap.height())
           * static_cast<std::size_t>(std::max(pixmap.depth(), 8) / 8);
}

} // namespace

PictureCache::PictureCache(std::size_t budgetBytes) : m_budget(budgetBytes) { }

void PictureCache::setBudget(std::size_t bytes)
{
    m_budget = bytes;
    if (m_bytes > m_budget)
        trim();
}

// The pointer leads into the entry itself, so copy the picture before the next keep, which may
// replace or trim it. An entry with another source stays in place until keep overwrites it under
// the same key.
const QPixmap* PictureCache::find(const std::string& key, std::int64_t source)
{
    const auto found = m_entries.find(key);
    if (found == m_entries.end() || found->second.source != source)
        return nullptr;
    found->second.lastUse = ++m_uses;
    return &found->second.pixmap;
}

QPixmap PictureCache::keep(std::string key, QPixmap pixmap, std::int64_t source)
{
    Entry& entry = m_entries[std::move(key)];
    // A new entry starts with a null pixmap and subtracts 0; a replaced one gives back its old
    // bytes first, so m_bytes stays the exact sum.
    m_bytes = m_bytes - bytesOf(entry.pixmap) + bytesOf(pixmap);
    entry = Entry {pixmap, source, ++m_uses};
    if (m_bytes > m_budget)
        trim();
    // Returned by value because trim may already have removed the entry, as it does when this
    // picture alone exceeds three quarters of the budget.
    return pixmap;
}

void PictureCache::trim()
{
    // The least recently used go until a quarter of the budget is free again, in one
    // pass, so that trimming stays rare.
    std::vector<std::pair<std::uint64_t, std::size_t>> uses; // last use, bytes
    uses.reserve(m_entries.size());
    for (const auto& [key, entry] : m_entries)
        uses.emplace_back(entry.lastUse, bytesOf(entry.pixmap));
    std::sort(uses.begin(), uses.end());
    // With a budget of 100 and entries of 40, 40 and 30, oldest first, the target is 75: dropping
    // the first leaves 70 and the loop stops.
    const std::size_t target = m_budget / 4 * 3;
    std::size_t bytes = m_bytes;
    std::uint64_t threshold = 0; // entries used before this go
    for (const auto& [lastUse, size] : uses) {
        if (bytes <= target)
            break;
        bytes -= size;
        threshold = lastUse + 1;
    }
    // Every find hit and every keep takes a fresh number from m_uses, so no two entries share a
    // last use and exactly those subtracted above are erased.
    std::erase_if(m_entries, [&](const auto& entry) { return entry.second.lastUse < threshold; });
    m_bytes = bytes;
}

std::int64_t PictureCache::iconSource(const std::string& path) const
{
    return IconCache<QIcon>::shared().icon(path).cacheKey();
}

QPixmap PictureCache::appIcon(const std::string& path, double size, qreal dpr)
{
    // A size of 48 at a ratio of 1.5 gives 72 pixels; tiny sizes still give 1.
    const int pixels = std::max(1, static_cast<int>(std::lround(size * dpr)));
    // The ratio too: the same pixels made for another screen are drawn at another size.
    std::string key = "app|" + path + "|" + std::to_string(pixels) + "|" + number(dpr);
    KeptIconPictures& lastStart = KeptIconPictures::shared();
    if (m_uncheckedAllowed) {
        if (const QPixmap* kept = find(key, uncheckedSource))
            return *kept;
        // An icon already looked up costs nothing to check, so only paths the icon cache does not
        // hold take the shortcut.
        if (!IconCache<QIcon>::shared().holds(path)) {
            if (auto unchecked = lastStart.findBeforeLookUp(path, pixels)) {
                unchecked->picture.setDevicePixelRatio(dpr);
                // The key is copied here because the next line moves it away.
                m_unchecked.push_back({.key = key, .path = path, .pixels = pixels, .drawnFrom = unchecked->drawnFrom});
                return keep(std::move(key), std::move(unchecked->picture), uncheckedSource);
            }
        }
    }
    const std::int64_t source = iconSource(path);
    if (const QPixmap* kept = find(key, source))
        return *kept;
    // A picture kept from the last start spares decoding the icon file again (an SVG
    // file costs milliseconds), which matters most for the first frame.
    const QSize drawnAt = AppIconImage::sourceSize(IconCache<QIcon>::shared().icon(path), pixels);
    if (auto stored = lastStart.find(path, drawnAt, pixels)) {
        stored->setDevicePixelRatio(dpr);
        return keep(std::move(key), std::move(*stored), source);
    }
    QPixmap picture = AppIconImage {path, size}.render(dpr);
    lastStart.keep(path, drawnAt, pixels, picture);
    return keep(std::move(key), std::move(picture), source);
}

bool PictureCache::checkPicturesFoundBeforeLookUp()
{
    // Cleared first, so that from here on appIcon compares with the real icon.
    m_uncheckedAllowed = false;
    bool dropped = false;
    for (const Unchecked& unchecked : std::exchange(m_unchecked, {})) {
        const auto found = m_entries.find(unchecked.key);
        // The entry may have been trimmed or replaced since it was noted; there is nothing left to
        // check then.
        if (found == m_entries.end() || found->second.source != uncheckedSource)
            continue;
        const QIcon icon = IconCache<QIcon>::shared().icon(unchecked.path);
        const QSize drawnAt = AppIconImage::sourceSize(icon, unchecked.pixels);
        if (KeptIconPictures::shared().drawsFrom(unchecked.path, drawnAt, unchecked.drawnFrom)) {
            // Taking over the icon's own source lets the next appIcon call find this picture
            // without rendering it again.
            found->second.source = icon.cacheKey();
            continue;
        }
        // Not written for the next start either, even if nothing draws it again first.
        KeptIconPictures::shared().forget(unchecked.path, unchecked.pixels);
        m_bytes -= bytesOf(found->second.pixmap);
        m_entries.erase(found);
        dropped = true;
    }
    return dropped;
}

QPixmap PictureCache::folderIcon(const Folder& folder, double size, qreal dpr)
{
    // Only the apps that get a miniature enter the key and the source, so a change further down
    // the folder reuses the picture. Empty folders of one size and ratio share a single entry.
    const auto shown = std::min<std::size_t>(folder.apps.size(), FolderIcon::maxMiniatures);
    std::string key = "folder|" + number(size) + "|" + number(dpr);
    std::int64_t source = 17;
    for (std::size_t i = 0; i < shown; ++i) {
        key += "|" + folder.apps[i];
        source = source * 1'000'003 + iconSource(folder.apps[i]);
    }
    if (const QPixmap* kept = find(key, source))
        return *kept;
    // Miniatures come through appIcon and so are cached as entries of their own.
    QPixmap picture = FolderIcon {folder, size}.render(
        dpr, [&](const std::string& path, double edge) { return appIcon(path, edge, dpr); });
    return keep(std::move(key), std::move(picture), source);
}

QPixmap PictureCache::itemIcon(const LaunchItem& item, double size, qreal dpr)
{
    // No entry is kept here for the item as a whole; the renderer is given this cache to draw
    // from.
    return ItemIcon {item, size}.render(dpr, *this);
}

QPixmap PictureCache::label(const std::string& text, double fontSize, QSizeF frame, qreal dpr)
{
    // The family is part of the key: a name drawn before the desktop's font changed is
    // not the name to show after.
    std::string key = "label|" + TileNameFont::shared().family().toStdString() + "|" + text + "|" + number(fontSize) + "|" + number(frame.width()) + "|"
                      + number(frame.height()) + "|" + number(dpr);
    // The source is 0 because everything that can vary is already in the key.
    if (const QPixmap* kept = find(key, 0))
        return *kept;
    return keep(std::move(key), TileLabel::render(text, fontSize, frame, labelMargin, dpr), 0);
}

QPixmap PictureCache::pressed(const QPixmap& picture)
{
    if (picture.isNull())
        return picture;
    // Keyed by the pixmap's identity, so a picture made anew gets a new dark copy and the old one
    // ages out through trim.
    std::string key = "pressed|" + std::to_string(picture.cacheKey());
    if (const QPixmap* kept = find(key, 0))
        return *kept;
    QImage dark = image_effects::brightness(picture.toImage(), -0.3);
    dark.setDevicePixelRatio(picture.devicePixelRatio());
    return keep(std::move(key), QPixmap::fromImage(dark), 0);
}

QPixmap PictureCache::shadow(const QPixmap& picture, double radius, const QColor& color, double margin)
{
    if (picture.isNull())
        return picture;
    std::string key = "shadow|" + std::to_string(picture.cacheKey()) + "|" + number(radius) + "|"
                      + std::to_string(color.rgba()) + "|" + number(margin);
    if (const QPixmap* kept = find(key, 0))
        return *kept;
    const qreal dpr = picture.devicePixelRatio();
    // The margin turns into device pixels: 10 at a ratio of 1.5 becomes 15.
    const int pixels = static_cast<int>(std::lround(margin * dpr));
    // A shadow radius is read as twice the standard deviation of its blur.
    QImage shadow = image_effects::shadow(picture.toImage(), radius / 2 * dpr, color, pixels);
    return keep(std::move(key), QPixmap::fromImage(shadow), 0);
}
