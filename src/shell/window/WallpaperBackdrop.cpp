#include "shell/window/WallpaperBackdrop.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <system_error>

namespace {

// Larger than any screen's wallpaper by far; beyond it a file is more likely a trap
// than a picture, and decoding it would hold up the showing.
constexpr qint64 maxPicturePixels = 100'000'000;
// How much larger than the canvas a picture may be decoded whole.
constexpr double maxDecodedShare = 4;

// Where the whole picture lies on the canvas, in canvas pixels; it may reach beyond it.
QRectF placedRect(WallpaperPlacement placement, QSizeF picture, QSizeF canvas, double canvasPerPicturePixel)
{
    double scaleX = canvasPerPicturePixel;
    double scaleY = canvasPerPicturePixel;
    switch (placement) {
    case WallpaperPlacement::fill:
        scaleX = scaleY = std::max(canvas.width() / picture.width(), canvas.height() / picture.height());
        break;
    case WallpaperPlacement::fit:
        scaleX = scaleY = std::min(canvas.width() / picture.width(), canvas.height() / picture.height());
        break;
    case WallpaperPlacement::stretched:
        scaleX = canvas.width() / picture.width();
        scaleY = canvas.height() / picture.height();
        break;
    case WallpaperPlacement::centred:
    case WallpaperPlacement::tiled: break;
    }
    const QSizeF size(picture.width() * scaleX, picture.height() * scaleY);
    return {QPointF((canvas.width() - size.width()) / 2, (canvas.height() - size.height()) / 2), size};
}

QSize atLeastOnePixel(QSizeF size)
{
    return {std::max(1, static_cast<int>(std::lround(size.width()))),
            std::max(1, static_cast<int>(std::lround(size.height())))};
}

// The picture, or the part of it that shows, decoded at the size it takes on the canvas.
struct Decoded {
    QImage image;
    QRectF target; // on the canvas
};

std::optional<Decoded> decodeShown(QImageReader& reader, QRectF placed, QSize pictureSize, QSize canvasSize)
{
    const QRectF visible = placed & QRectF(QPointF(0, 0), QSizeF(canvasSize));
    if (visible.isEmpty())
        return std::nullopt;
    // Decoded whole, straight at the size it takes on the canvas: a JPEG decoder then
    // skips most of the work (a 4K photograph for a reduced 1080p canvas: 10-20 ms here,
    // where a clipped read decodes every pixel: 200-700 ms). Only a picture far larger
    // than the screen, centred, is clipped to the part that shows.
    if (placed.width() * placed.height() <= maxDecodedShare * canvasSize.width() * canvasSize.height()) {
        reader.setScaledSize(atLeastOnePixel(placed.size()));
        QImage whole = reader.read();
        if (whole.isNull())
            return std::nullopt;
        return Decoded {std::move(whole), placed};
    }
    const double scaleX = placed.width() / pictureSize.width();
    const double scaleY = placed.height() / pictureSize.height();
    const QRectF shown((visible.x() - placed.x()) / scaleX, (visible.y() - placed.y()) / scaleY,
                       visible.width() / scaleX, visible.height() / scaleY);
    const QRect clip = shown.toAlignedRect() & QRect(QPoint(0, 0), pictureSize);
    const QRectF target(placed.x() + clip.x() * scaleX, placed.y() + clip.y() * scaleY, clip.width() * scaleX,
                        clip.height() * scaleY);
    reader.setClipRect(clip);
    reader.setScaledSize(atLeastOnePixel(target.size()));
    QImage part = reader.read();
    if (part.isNull())
        return std::nullopt;
    return Decoded {std::move(part), target};
}

QImage opaqueCanvas(QSize size, QRgb colour)
{
    QImage canvas(size, QImage::Format_RGB32);
    canvas.fill(colour);
    return canvas;
}

} // namespace

WallpaperBackdrop::WallpaperBackdrop() : WallpaperBackdrop(desktop_wallpaper::find) { }

WallpaperBackdrop::WallpaperBackdrop(Finder finder) : m_finder(std::move(finder)) { }

std::optional<DesktopBackdropSource::Picture> WallpaperBackdrop::read(QScreen& screen, int reduction)
{
    const QSize pixels = screen.geometry().size() * screen.devicePixelRatio();
    // On XWayland the screen has the X server's name ("XWAYLAND0"), which no Wayland
    // desktop's settings use for the output.
    const bool namedByTheDesktop = QGuiApplication::platformName() != QLatin1String("xcb");
    const auto wallpaper = m_finder({namedByTheDesktop ? screen.name().toStdString() : std::string(), pixels});
    if (!wallpaper)
        return std::nullopt;
    return render(*wallpaper, pixels, reduction);
}

std::optional<DesktopBackdropSource::Picture> WallpaperBackdrop::render(const DesktopWallpaper& wallpaper, QSize screen,
                                                                         int reduction)
{
    if (reduction < 1 || screen.width() < reduction || screen.height() < reduction)
        return std::nullopt;
    // Whole blocks only, as the screen grab averages them.
    const QSize canvasSize(screen.width() / reduction, screen.height() / reduction);
    // Most desktops show black where a picture leaves the screen uncovered.
    const QRgb background = wallpaper.colour.value_or(qRgb(0, 0, 0));
    if (!wallpaper.picture) {
        if (!wallpaper.colour)
            return std::nullopt;
        return Picture {opaqueCanvas(canvasSize, background), reduction};
    }

    std::error_code error;
    Source source {wallpaper, std::filesystem::last_write_time(*wallpaper.picture, error), 0, screen, reduction};
    if (error)
        return std::nullopt;
    source.bytes = std::filesystem::file_size(*wallpaper.picture, error);
    if (error || source.bytes == 0)
        return std::nullopt;
    if (m_cachedSource == source)
        return Picture {m_cachedImage, reduction};

    QImageReader reader(QString::fromStdString(wallpaper.picture->string()));
    reader.setAutoTransform(false);
    const QSize pictureSize = reader.size();
    if (pictureSize.isEmpty() || qint64(pictureSize.width()) * pictureSize.height() > maxPicturePixels)
        return std::nullopt;

    QImage canvas = opaqueCanvas(canvasSize, background);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double canvasPerPicturePixel = 1.0 / reduction;
    if (wallpaper.placement == WallpaperPlacement::tiled) {
        // One tile decoded at the canvas's scale, repeated from the top left corner.
        reader.setScaledSize(atLeastOnePixel(QSizeF(pictureSize) * canvasPerPicturePixel));
        const QImage tile = reader.read();
        if (tile.isNull())
            return std::nullopt;
        painter.fillRect(canvas.rect(), QBrush(tile));
    } else {
        const QRectF placed = placedRect(wallpaper.placement, QSizeF(pictureSize), QSizeF(canvasSize), canvasPerPicturePixel);
        const auto decoded = decodeShown(reader, placed, pictureSize, canvasSize);
        if (!decoded)
            return std::nullopt;
        painter.drawImage(decoded->target, decoded->image);
    }
    painter.end();

    m_cachedSource = source;
    m_cachedImage = canvas;
    return Picture {std::move(canvas), reduction};
}
