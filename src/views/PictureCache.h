#pragma once

#include "catalog/Folder.h"
#include "catalog/IconFileStamp.h"
#include "catalog/LaunchItem.h"

#include <QColor>
#include <QPixmap>
#include <QSizeF>

#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

// Pictures prepared for drawing, kept by what they show and their pixel size, so that
// painting a frame only copies pixels: application icons scaled once per size, folder
// plates with their miniatures, tile labels with their shadow, the darkened copies of
// pressed tiles and the shadows of lifted icons. An application's pictures are made
// again when the shared icon cache hands out a different icon for its path (after a
// rescan or the refresh command). The least recently used pictures go once their
// pixels take more memory than the budget allows.
class PictureCache {
public:
    explicit PictureCache(std::size_t budgetBytes = 32u << 20);
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    QPixmap appIcon(const std::string& path, double size, qreal dpr);
    // Until this is called, an application icon not looked up yet may be the picture kept
    // from the last start for its unchanged desktop entry and icon file, which spares the
    // first frame the theme look-ups. This makes those look-ups and drops each picture
    // whose icon is now drawn from another file; true when one was dropped, so that what
    // shows it is made again.
    bool checkPicturesFoundBeforeLookUp();
    QPixmap folderIcon(const Folder& folder, double size, qreal dpr);
    QPixmap itemIcon(const LaunchItem& item, double size, qreal dpr);
    // A label picture of `frame` plus labelMargin on every side, cut to the name's width
    // (drawn centred on the frame).
    QPixmap label(const std::string& text, double fontSize, QSizeF frame, qreal dpr);
    QPixmap pressed(const QPixmap& picture);
    // The picture's shadow on a canvas grown by `margin` points on every side.
    QPixmap shadow(const QPixmap& picture, double radius, const QColor& color, double margin);

    void clear()
    {
        m_entries.clear();
        m_unchecked.clear();
        m_bytes = 0;
    }
    std::size_t count() const { return m_entries.size(); }
    // The memory the kept pictures' pixels take, and how much they may take.
    std::size_t bytes() const { return m_bytes; }
    std::size_t budget() const { return m_budget; }
    void setBudget(std::size_t bytes);

    static constexpr double labelMargin = 4;

private:
    struct Entry {
        QPixmap pixmap;
        std::int64_t source = 0; // what it was made from; a different source makes it stale
        std::uint64_t lastUse = 0;
    };
    const QPixmap* find(const std::string& key, std::int64_t source);
    QPixmap keep(std::string key, QPixmap pixmap, std::int64_t source);
    std::int64_t iconSource(const std::string& path) const;
    void trim();

    // The source of a picture found before its icon was looked up: no icon's cache key.
    static constexpr std::int64_t uncheckedSource = std::numeric_limits<std::int64_t>::min();
    struct Unchecked {
        std::string key;
        std::string path;
        int pixels = 0;
        IconFileStamp drawnFrom;
    };

    std::unordered_map<std::string, Entry> m_entries;
    std::vector<Unchecked> m_unchecked;
    bool m_uncheckedAllowed = true;
    std::uint64_t m_uses = 0;
    std::size_t m_budget;
    std::size_t m_bytes = 0;
};
