/*
 * Finds the wallpaper by asking one desktop's settings after another and returning the first
 * answer. XDG_CURRENT_DESKTOP sets the order: desktops it names come first, the remaining ones
 * serve as a fallback, and the count of named ones decides whether GNOME's defaults may count as
 * an answer. The other functions turn what settings hold, such as colours, URIs and lists of
 * picture sizes, into values a caller can use.
 */
#include "platform/linux/DesktopWallpaper.h"

#include "platform/linux/GnomeWallpaper.h"
#include "platform/linux/PlasmaWallpaper.h"
#include "platform/linux/SwayWallpaper.h"

#include <QColor>
#include <QString>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

namespace {

enum class Desktop { gnome, plasma, sway };

// The desktops XDG_CURRENT_DESKTOP names, in its order, then the others: a desktop
// that is not named may still have left its settings behind, and they are better than
// nothing only where the named one has none.
struct AskingOrder {
    std::vector<Desktop> desktops;
    std::size_t named = 0; // how many of them XDG_CURRENT_DESKTOP names
};

// "ubuntu:GNOME" gives gnome, plasma, sway with named = 1, since the unknown first name is
// skipped; "KDE" gives plasma, gnome, sway, also with named = 1. An empty string names none, and
// all three are still asked.
AskingOrder desktopsToAsk(std::string_view current)
{
    std::vector<Desktop> order;
    const auto add = [&](Desktop desktop) {
        // A desktop named twice, or named and then met again in the fallback loop, keeps its first
        // place.
        if (std::find(order.begin(), order.end(), desktop) == order.end())
            order.push_back(desktop);
    };
    while (!current.empty()) {
        const auto colon = current.find(':');
        const QString name = QString::fromUtf8(current.substr(0, colon).data(),
                                               static_cast<qsizetype>(current.substr(0, colon).size())).toLower();
        current = colon == std::string_view::npos ? std::string_view() : current.substr(colon + 1);
        // Budgie and Unity draw their desktops from GNOME's background settings.
        if (name == QLatin1String("gnome") || name == QLatin1String("unity") || name == QLatin1String("budgie"))
            add(Desktop::gnome);
        else if (name == QLatin1String("kde"))
            add(Desktop::plasma);
        else if (name == QLatin1String("sway") || name == QLatin1String("wlroots"))
            add(Desktop::sway);
    }
    const std::size_t named = order.size();
    for (const Desktop desktop : {Desktop::gnome, Desktop::plasma, Desktop::sway})
        add(desktop);
    return {order, named};
}

const char* placementName(WallpaperPlacement placement)
{
    switch (placement) {
    case WallpaperPlacement::fill: return "fill";
    case WallpaperPlacement::fit: return "fit";
    case WallpaperPlacement::stretched: return "stretched";
    case WallpaperPlacement::centred: return "centred";
    case WallpaperPlacement::tiled: return "tiled";
    }
    return "?";
}

} // namespace

std::string DesktopWallpaper::toString() const
{
    std::ostringstream out;
    out << (picture ? picture->string() : std::string("no picture")) << ' ' << placementName(placement);
    if (colour)
        out << ' ' << QColor(*colour).name().toStdString();
    return out.str();
}

namespace desktop_wallpaper {

std::optional<DesktopWallpaper> find(const WallpaperScreen& screen)
{
    // getenv gives null for an unset variable, and a string_view must not be built from null.
    const char* current = std::getenv("XDG_CURRENT_DESKTOP");
    const AskingOrder order = desktopsToAsk(current != nullptr ? current : "");
    for (std::size_t i = 0; i < order.desktops.size(); ++i) {
        std::optional<DesktopWallpaper> found;
        switch (order.desktops[i]) {
        case Desktop::gnome: {
            // The named desktops fill the front of the list, so an index below their count means
            // the environment names GNOME.
            const bool running = i < order.named;
            found = gnome_wallpaper::find(screen.pixels, running ? GnomeDefaults::count : GnomeDefaults::ignored);
            break;
        }
        case Desktop::plasma: found = plasma_wallpaper::find(screen.pixels); break;
        case Desktop::sway: found = sway_wallpaper::find(screen.name); break;
        }
        if (found)
            return found;
    }
    return std::nullopt;
}

std::optional<std::size_t> closestSize(const std::vector<QSize>& sizes, QSize screen)
{
    // The nearest in width and height together: a picture much larger costs decoding
    // time, a smaller one loses sharpness, and either is cut to the screen's shape.
    std::optional<std::size_t> best;
    long long bestDistance = std::numeric_limits<long long>::max();
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i].isEmpty())
            continue;
        const long long distance = std::llabs(static_cast<long long>(sizes[i].width()) - screen.width())
                                 + std::llabs(static_cast<long long>(sizes[i].height()) - screen.height());
        // Strictly less, so the first of equally near sizes wins. For a 1920x1080 screen, 1280x800
        // is 640 + 280 = 920 away and 2560x1440 is 640 + 360 = 1000 away, so the smaller one is
        // chosen.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

std::optional<QRgb> parseColour(std::string_view text)
{
    // These two lengths keep out the longer # forms QColor also reads, such as the one with alpha.
    // Testing the length first also means front() is not called on empty text.
    if ((text.size() != 7 && text.size() != 4) || text.front() != '#')
        return std::nullopt;
    const QColor colour(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    if (!colour.isValid())
        return std::nullopt;
    return colour.rgb();
}

std::optional<std::filesystem::path> localPath(std::string_view uriOrPath)
{
    if (uriOrPath.empty())
        return std::nullopt;
    if (uriOrPath.front() == '/')
        return std::filesystem::path(uriOrPath);
    const QUrl url = QUrl::fromEncoded(QByteArray(uriOrPath.data(), static_cast<qsizetype>(uriOrPath.size())));
    if (!url.isValid() || !url.isLocalFile())
        return std::nullopt;
    const QString path = url.toLocalFile();
    if (path.isEmpty())
        return std::nullopt;
    return std::filesystem::path(path.toStdString());
}

} // namespace desktop_wallpaper
