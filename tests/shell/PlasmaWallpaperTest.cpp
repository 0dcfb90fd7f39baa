/*
 * Checks how Plasma's appletsrc text becomes a wallpaper, and how a picture is picked from a
 * wallpaper package. Small helpers build containment groups as text, which tests join in different
 * orders to see which containment wins. Package choice is first tested on a bare list of names.
 * The last test then runs the whole path, from a configuration file on disk through the package
 * folder to the chosen picture.
 */
#include "platform/linux/PlasmaWallpaper.h"

#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Gives "nothing" for an empty result, so the tables can hold plain text for both outcomes.
std::string wallpaperIn(const std::string& appletsrc)
{
    const auto found = plasma_wallpaper::fromAppletsrc(appletsrc);
    return found ? found->toString() : "nothing";
}

// A desktop containment as Plasma writes it, with its picture settings.
std::string desktop(int id, const std::string& image, const std::string& extra = "",
                    const std::string& plugin = "org.kde.plasma.folder")
{
    // Writes two groups, the containment and its picture settings. The text in extra goes in
    // before the Image line, so it must end with its own line break. The closing blank line lets
    // several desktops be joined by simple addition.
    return "[Containments][" + std::to_string(id) + "]\nactivityId=7f3c\nformfactor=0\nlastScreen=0\nlocation=0\n"
         + "plugin=" + plugin + "\nwallpaperplugin=org.kde.image\n\n"
         + "[Containments][" + std::to_string(id) + "][Wallpaper][org.kde.image][General]\n" + extra + "Image=" + image
         + "\n\n";
}

const std::string panel = "[Containments][2]\nformfactor=2\nplugin=org.kde.panel\n\n"
                          "[Containments][2][Wallpaper][org.kde.image][General]\nImage=/panel-leftover.png\n\n";

TEST(PlasmaWallpaper, ReadsTheDesktopContainmentsPicture)
{
    struct Case {
        const char* what;
        std::string appletsrc;
        const char* expected;
    };
    // Without a FillMode the placement is fill. Color=10,20,30 is decimal and comes out in
    // hexadecimal as #0a141e. The last row has no containment group and a marker after the key
    // name, and its picture is still found.
    const Case cases[] {
        {"a plain path", desktop(1, "/usr/share/wallpapers/a.jpg"), "/usr/share/wallpapers/a.jpg fill"},
        {"a file URL, escaped", desktop(1, "file:///home/u/My%20Pictures/b.png"), "/home/u/My Pictures/b.png fill"},
        {"a package folder, as it is", desktop(1, "file:///usr/share/wallpapers/Next/"), "/usr/share/wallpapers/Next/ fill"},
        {"fit", desktop(1, "/a.png", "FillMode=1\n"), "/a.png fit"},
        {"stretched", desktop(1, "/a.png", "FillMode=0\n"), "/a.png stretched"},
        {"tiled", desktop(1, "/a.png", "FillMode=3\n"), "/a.png tiled"},
        {"centred, with its colour", desktop(1, "/a.png", "Color=10,20,30\nFillMode=6\n"), "/a.png centred #0a141e"},
        {"the other desktop plugin", desktop(4, "/d.png", "", "org.kde.desktopcontainment"), "/d.png fill"},
        {"the desktop over a panel listed first", panel + desktop(5, "/desktop.png"), "/desktop.png fill"},
        {"a panel's picture when nothing else has one", panel, "/panel-leftover.png fill"},
        {"no picture", "[Containments][1]\nplugin=org.kde.plasma.folder\nwallpaperplugin=org.kde.image\n", "nothing"},
        {"an Image of an applet is not the wallpaper",
         "[Containments][1][Applets][3][Configuration][General]\nImage=/applet.png\n", "nothing"},
        {"a web address is not a file", desktop(1, "https://example.org/a.png"), "nothing"},
        {"an expanded key", "[Containments][1][Wallpaper][org.kde.image][General]\nImage[$e]=/e.png\n", "/e.png fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wallpaperIn(c.appletsrc), c.expected);
    }
}

TEST(PlasmaWallpaper, PrefersTheContainmentThatShowsPictures)
{
    // A desktop switched to the slideshow keeps its old picture settings: they are not
    // what it shows.
    std::string slideshow = desktop(1, "/stale.png");
    // 29 is the length of the text being replaced. Only the containment's plugin line changes, so
    // the org.kde.image group with /stale.png stays.
    slideshow.replace(slideshow.find("wallpaperplugin=org.kde.image"), 29, "wallpaperplugin=org.kde.slideshow");
    // Both orders are tried, so that taking simply the first or the last picture would fail.
    EXPECT_EQ(wallpaperIn(slideshow + desktop(3, "/shown.png")), "/shown.png fill");
    EXPECT_EQ(wallpaperIn(desktop(3, "/shown.png") + slideshow), "/shown.png fill");
}

TEST(PlasmaWallpaper, PicksThePackagePictureClosestToTheScreen)
{
    // The last three names have no usable size, and 0x0 must not count as one.
    const std::vector<std::string> names {"1280x1024.jpg", "1920x1080.png", "3840x2160.png", "1920x1200.png",
                                          "screenshot.png", "x.png", "0x0.png"};
    struct Case {
        QSize screen;
        const char* expected;
    };
    // The first three screens match a name exactly. 2560x1600 is 640 by 400 away from 1920x1200
    // but 1280 by 560 from 3840x2160. 1280x800 takes 1280x1024, which differs by 224 in height
    // alone, although 1920x1200 has the same shape as the screen.
    const Case cases[] {
        {{1920, 1080}, "1920x1080.png"},
        {{1920, 1200}, "1920x1200.png"},
        {{3840, 2160}, "3840x2160.png"},
        {{2560, 1600}, "1920x1200.png"},
        {{1280, 800}, "1280x1024.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(plasma_wallpaper::packagePicture(names, c.screen).value_or("nothing"), c.expected);
    }
    EXPECT_FALSE(plasma_wallpaper::packagePicture({"screenshot.png", "metadata.json"}, {1920, 1080}));
}

TEST(PlasmaWallpaper, OpensAPackageFolderFromTheUsersConfiguration)
{
    TempDir home;
    ScopedEnvironment environment;
    // Must come before find, which then reads its configuration from the temporary folder.
    environment.set("XDG_CONFIG_HOME", home.str());
    const auto images = home / "wallpapers/Next/contents/images";
    std::filesystem::create_directories(images);
    for (const char* name : {"1366x768.png", "1920x1080.png", "5120x2880.png"})
        std::ofstream(images / name) << "picture";
    std::ofstream(home / "plasma-org.kde.plasma.desktop-appletsrc")
        << desktop(1, "file://" + (home / "wallpapers/Next/").string(), "FillMode=1\n");

    const auto found = plasma_wallpaper::find({1920, 1080});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->toString(), (images / "1920x1080.png").string() + " fit");
    // The same configuration with a larger screen leads to another picture of the package.
    EXPECT_EQ(plasma_wallpaper::find({5120, 2880})->picture, images / "5120x2880.png");
}

} // namespace
