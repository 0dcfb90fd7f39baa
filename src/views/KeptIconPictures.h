#pragma once

#include <QPixmap>
#include <QSize>

#include <functional>
#include <optional>
#include <string>

class IconPictureStore;

// The application icons of the last start's first frames, as they were drawn: the link
// between the pictures the views make and the store the shell keeps between runs. A
// picture is taken from the store only when the icon file it was drawn from is the one
// the icon would be drawn from now, unchanged. Main thread only; without a store it
// finds nothing and keeps nothing.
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
    // Keeps a picture just made.
    void keep(const std::string& appPath, QSize source, int pixels, const QPixmap& picture);

private:
    IconPictureStore* m_store = nullptr;
    FileOf m_fileOf;
};
