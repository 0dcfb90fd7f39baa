/*
 * Turns the shell's settings text into one wallpaper: a single pass collects what each numbered
 * containment says about itself, then those with a local picture are scored and the best is
 * converted. find() supplies the text from the configuration folder and, when the picture is a
 * directory, has packagePicture() choose a file in it by the size in its name. Text that the
 * parsing helpers cannot use gives an empty optional, not an exception.
 */
#include "platform/linux/PlasmaWallpaper.h"

#include "platform/XdgFolders.h"
#include "platform/linux/SettingsText.h"

#include <charconv>
#include <map>
#include <sstream>
#include <system_error>

namespace plasma_wallpaper {

namespace {

// "[Containments][12][Wallpaper][org.kde.image][General]" as its parts.
std::vector<std::string> groupPath(std::string_view header)
{
    std::vector<std::string> parts;
    while (header.size() >= 2 && header.front() == '[') {
        // For "[12][General]" the bracket is found at 3, so the part is "12" and four characters
        // are dropped. Parsing stops at the first text not in brackets or at a missing "]",
        // keeping the parts read so far.
        const auto close = header.find(']');
        if (close == std::string_view::npos)
            break;
        parts.emplace_back(header.substr(1, close - 1));
        header.remove_prefix(close + 1);
    }
    return parts;
}

// The key without KConfig's flags ("Image[$e]" is Image with its value to be expanded).
std::string_view keyName(std::string_view key)
{
    const auto flags = key.find("[$");
    return settings_text::trimmed(flags == std::string_view::npos ? key : key.substr(0, flags));
}

std::optional<int> integer(std::string_view text)
{
    // from_chars takes no leading blank or plus sign, and the whole text must be used up, so "",
    // "12px" and a number too large for int all give nothing.
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Qt Quick's Image.fillMode, which the picture plugin stores as a number.
WallpaperPlacement placementFor(int fillMode)
{
    // The three tiling modes share one placement; 2 and any unknown number become fill.
    switch (fillMode) {
    case 0: return WallpaperPlacement::stretched;
    case 1: return WallpaperPlacement::fit;
    case 3:
    case 4:
    case 5: return WallpaperPlacement::tiled;
    case 6: return WallpaperPlacement::centred;
    default: return WallpaperPlacement::fill;
    }
}

// KConfig writes colours as "r,g,b"; a name like "#rrggbb" is accepted too.
std::optional<QRgb> colourValue(std::string_view text)
{
    if (auto named = desktop_wallpaper::parseColour(text))
        return named;
    int channels[3] = {0, 0, 0};
    // For "10,20,30" the first round reads "10" and leaves "20,30". Once the commas run out the
    // text becomes empty, which integer() rejects, so "10,20" gives nothing; whatever follows a
    // third comma is not read.
    for (int& channel : channels) {
        const auto comma = text.find(',');
        const auto value = integer(settings_text::trimmed(text.substr(0, comma)));
        if (!value || *value < 0 || *value > 255)
            return std::nullopt;
        channel = *value;
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    return qRgb(channels[0], channels[1], channels[2]);
}

// Filled piecemeal from several groups of the file; a field whose key does not occur stays empty.
struct Containment {
    std::string plugin;
    std::string activityId;
    std::string wallpaperPlugin;
    std::optional<std::string> image;
    std::optional<int> fillMode;
    std::optional<QRgb> colour;

    // The desktop a screen shows, rather than a panel or a containment left from an
    // activity: what the user sees behind the windows.
    int preference() const
    {
        // The weights 4, 2 and 1 rank the criteria strictly: the picture plugin alone (4) beats a
        // desktop containment with an activity under another plugin (2 + 1 = 3). A containment
        // that names no wallpaper plugin counts as using the picture plugin.
        int score = 0;
        if (wallpaperPlugin.empty() || wallpaperPlugin == "org.kde.image")
            score += 4;
        if (plugin == "org.kde.plasma.folder" || plugin == "org.kde.desktopcontainment")
            score += 2;
        if (!activityId.empty())
            score += 1;
        return score;
    }
};

} // namespace

std::optional<DesktopWallpaper> fromAppletsrc(std::string_view text)
{
    std::map<int, Containment> containments;
    // Points into the map, whose elements stay put when others are inserted. It is null until the
    // first containment header, but it is used only while group is not other, and group leaves
    // other only after this is set.
    Containment* current = nullptr;
    enum class Group { containment, pictureSettings, other } group = Group::other;
    std::istringstream lines {std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        const std::string_view content = settings_text::trimmed(line);
        if (content.empty() || content.front() == '#')
            continue;
        if (content.front() == '[') {
            const auto parts = groupPath(content);
            // Reset before the checks, so that keys under an unrelated header are skipped and not
            // credited to the containment before it.
            group = Group::other;
            if (parts.size() < 2 || parts[0] != "Containments")
                continue;
            const auto id = integer(parts[1]);
            if (!id)
                continue;
            // Creates the containment at its first mention and finds it again later, so its own
            // group and its nested wallpaper group fill the same entry in either order.
            current = &containments[*id];
            if (parts.size() == 2)
                group = Group::containment;
            else if (parts.size() == 5 && parts[2] == "Wallpaper" && parts[3] == "org.kde.image" && parts[4] == "General")
                group = Group::pictureSettings;
            continue;
        }
        const auto equals = content.find('=');
        if (equals == std::string_view::npos || group == Group::other)
            continue;
        const std::string_view key = keyName(content.substr(0, equals));
        // Trimming comes before unescaping, so that a blank written as "\s" at either end of the
        // value survives.
        const std::string value = settings_text::kconfigUnescaped(settings_text::trimmed(content.substr(equals + 1)));
        if (group == Group::containment) {
            if (key == "plugin")
                current->plugin = value;
            else if (key == "activityId")
                current->activityId = value;
            else if (key == "wallpaperplugin")
                current->wallpaperPlugin = value;
        } else if (key == "Image") {
            current->image = value;
        } else if (key == "FillMode") {
            current->fillMode = integer(value);
        } else if (key == "Color") {
            current->colour = colourValue(value);
        }
    }

    const Containment* best = nullptr;
    // The map runs in ascending order of id and only a higher score replaces the best, so the
    // lowest id wins a tie.
    for (const auto& [id, containment] : containments) {
        // Leaving out containments without a local path here is what lets the code below, and
        // find(), dereference the picture without asking again.
        if (!containment.image || !desktop_wallpaper::localPath(*containment.image))
            continue;
        if (best == nullptr || containment.preference() > best->preference())
            best = &containment;
    }
    if (best == nullptr)
        return std::nullopt;
    DesktopWallpaper wallpaper;
    wallpaper.picture = desktop_wallpaper::localPath(*best->image);
    // A missing or unreadable FillMode counts as 2, which placementFor() turns into fill.
    wallpaper.placement = placementFor(best->fillMode.value_or(2));
    wallpaper.colour = best->colour;
    return wallpaper;
}

std::optional<std::string> packagePicture(const std::vector<std::string>& fileNames, QSize screen)
{
    std::vector<QSize> sizes;
    // Runs parallel to sizes, so an index into one holds for the other; a name must be added to
    // both or to neither. The pointers refer to the caller's strings.
    std::vector<const std::string*> named;
    for (const std::string& name : fileNames) {
        // "1920x1080.png" has the stem "1920x1080", split at the "x" into 1920 and 1080. Names
        // without a dot, or with anything but two positive numbers, are passed over.
        const std::string_view stem = std::string_view(name).substr(0, name.rfind('.'));
        const auto times = stem.find('x');
        if (times == std::string_view::npos || name.rfind('.') == std::string::npos)
            continue;
        const auto width = integer(stem.substr(0, times));
        const auto height = integer(stem.substr(times + 1));
        if (!width || !height || *width <= 0 || *height <= 0)
            continue;
        sizes.emplace_back(*width, *height);
        named.push_back(&name);
    }
    const auto index = desktop_wallpaper::closestSize(sizes, screen);
    if (!index)
        return std::nullopt;
    return *named[*index];
}

std::optional<DesktopWallpaper> find(QSize screen)
{
    const auto text
        = settings_text::read(std::filesystem::path(xdg::configHome()) / "plasma-org.kde.plasma.desktop-appletsrc");
    if (!text)
        return std::nullopt;
    auto wallpaper = fromAppletsrc(*text);
    std::error_code error;
    // With an error code the test does not throw, and a path that does not exist is simply no
    // directory: such a picture is returned as the file named it.
    if (!wallpaper || !std::filesystem::is_directory(*wallpaper->picture, error))
        return wallpaper;
    const std::filesystem::path images = *wallpaper->picture / "contents" / "images";
    std::vector<std::string> names;
    // A folder that cannot be opened yields no entries, hence no names and no chosen picture.
    for (const auto& entry : std::filesystem::directory_iterator(images, error))
        names.push_back(entry.path().filename().string());
    const auto chosen = packagePicture(names, screen);
    // A package without a usable picture still gives a wallpaper if a colour was set; with
    // neither, there is nothing to show.
    wallpaper->picture = chosen ? std::optional(images / *chosen) : std::nullopt;
    if (!wallpaper->picture && !wallpaper->colour)
        return std::nullopt;
    return wallpaper;
}

} // namespace plasma_wallpaper
