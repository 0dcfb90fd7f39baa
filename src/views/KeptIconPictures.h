#pragma once

#include "catalog/IconFileStamp.h"

#include <QImage>
#include <QPixmap>
#include <QSize>

#include <functional>
#include <optional>
#include <string>

class IconPictureStore;
struct IconPicture;

// The application icons of the last start's first frames, as they were drawn: the link
// between the pictures the views make and the store the shell keeps between runs. A
// picture is taken from the store only when the icon file it was drawn from is the one
// the icon would be drawn from now, unchanged. Main thread only; without a store it
// finds nothing and keeps nothing.
//
// A first frame may take a picture before its icon is looked up, on the word of the
// desktop entry and the icon file being as they were (findBeforeLookUp); whoever does
// that asks drawsFrom() once the look-up can be afforded, and draws afresh where not.
class KeptIconPictures {
public:
    // The file an application's icon is drawn from at a size, if it is drawn from one.
    using FileOf = std::function<std::optional<std::string>(const std::string& appPath, QSize size)>;

    static KeptIconPictures& shared();

    // `store` is not owned and must stay until stopKeeping().
    void use(IconPictureStore* store, FileOf fileOf);
    // From now on the store is left alone (it may be written on another thread).
    void stopKeeping();

    // The kept picture of the application's icon, asked for at `source` and fitted into
    // `pixels` square.
    std::optional<QPixmap> find(const std::string& appPath, QSize source, int pixels);

    struct Unchecked {
        QPixmap picture;
        IconFileStamp drawnFrom;
    };
    // The picture last drawn for the application at `pixels` in the current icon theme,
    // while its desktop entry and the icon file it was drawn from are unchanged.
    std::optional<Unchecked> findBeforeLookUp(const std::string& appPath, int pixels);
    // Whether the application's icon, now looked up, is drawn at `source` from `file` as
    // it is now.
    bool drawsFrom(const std::string& appPath, QSize source, const IconFileStamp& file) const;
    // Keeps nothing more for the application at `pixels`: what was found for it before
    // the look-up is not its picture.
    void forget(const std::string& appPath, int pixels);
    // Keeps a picture just made.
    void keep(const std::string& appPath, QSize source, int pixels, const QPixmap& picture);

private:
    static QImage imageOf(const IconPicture& kept);
    void keepCopyFor(const std::string& appPath, const IconPicture& kept);

    IconPictureStore* m_store = nullptr;
    FileOf m_fileOf;
};
