/*
 * Checks which wallpaper is worked out for an output from the text of a sway configuration. Most
 * cases go through wallpaperFor, which passes the text, an output name, a home folder and an
 * in-memory file reader to fromConfig and compares the printed result, so they touch no disk. The
 * last test calls find instead, with real files in a temporary home that is named through the
 * environment.
 */
#include "platform/linux/SwayWallpaper.h"

#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fnmatch.h>

#include <fstream>
#include <map>

namespace {

using sway_wallpaper::ConfigFile;

// A made-up folder that only serves to expand ~, so "~/s.png" is expected as "/home/u/s.png".
const std::string home = "/home/u";
// Its folder is the base for relative picture names and relative includes in the main text.
const std::string mainConfig = home + "/.config/sway/config";

// The files a test gives, as the include reader finds them: globs match the names.
struct FakeFiles {
    // Full path to text. The map is sorted, so the matches of a glob come in the order of their
    // names, "10-look.conf" before "20-outputs.conf".
    std::map<std::string, std::string> files;

    // A relative pattern is taken from the folder of the file that includes it: "outputs" in the
    // main file becomes "/home/u/.config/sway/outputs". No match gives an empty list, not an
    // error.
    std::vector<ConfigFile> operator()(const std::string& pattern, const std::filesystem::path& including) const
    {
        std::filesystem::path full(pattern);
        if (!full.is_absolute())
            full = including.parent_path() / full;
        std::vector<ConfigFile> found;
        for (const auto& [path, text] : files) {
            if (fnmatch(full.c_str(), path.c_str(), FNM_PATHNAME) == 0)
                found.push_back({path, text});
        }
        return found;
    }
};

// Puts the result into words so that cases compare as plain text; "nothing" means that no setting
// was found.
std::string wallpaperFor(const std::string& config, const std::string& output = "HDMI-A-1",
                         const FakeFiles& others = {})
{
    const auto found = sway_wallpaper::fromConfig({mainConfig, config}, {output, home, others});
    return found ? found->toString() : "nothing";
}

TEST(SwayWallpaper, ReadsTheOutputBackgroundAsSwayWould)
{
    struct Case {
        const char* what;
        const char* config;
        const char* expected;
    };
    // The expected text is the picture, the mode in the result's own wording ("stretch" prints as
    // "stretched") and the colour if there is one. In the case of the longest name, replacing
    // $wall first would turn $wallpaper into "/short.pngpaper".
    const Case cases[] {
        {"the default config's line", "output * bg /usr/share/backgrounds/sway/blue.png fill",
         "/usr/share/backgrounds/sway/blue.png fill"},
        {"each mode", "output * bg /a.png stretch", "/a.png stretched"},
        {"centre", "output * background /a.png center", "/a.png centred"},
        {"tile", "output * bg /a.png tile", "/a.png tiled"},
        {"a fallback colour after the mode", "output * bg /a.png fit #112233", "/a.png fit #112233"},
        {"a variable, with ~", "set $wallpaper ~/Pictures/sea.jpg\noutput * bg $wallpaper fill",
         "/home/u/Pictures/sea.jpg fill"},
        {"the longest variable name wins", "set $wall /short.png\nset $wallpaper /long.png\noutput * bg $wallpaper fill",
         "/long.png fill"},
        {"a variable defined twice", "set $w /a.png\nset $w /b.png\noutput * bg $w fill", "/b.png fill"},
        {"a later line replaces an earlier one", "output * bg /a.png fill\noutput * bg /b.png tile", "/b.png tiled"},
        {"a comment is not a setting", "# output * bg /commented.png fill\n  #output * bg /c.png fill\noutput * bg /real.png fill",
         "/real.png fill"},
        {"quoted, with blanks", "output * bg \"/home/u/My Pictures/a b.png\" fill", "/home/u/My Pictures/a b.png fill"},
        {"single quotes", "output * bg '/p/x y.png' fit", "/p/x y.png fit"},
        {"unquoted blanks up to the mode", "output * bg /p/x y.png fill", "/p/x y.png fill"},
        {"a relative name is taken from the config's folder", "output * bg pictures/a.png fill",
         "/home/u/.config/sway/pictures/a.png fill"},
        {"among other output settings", "output * mode 1920x1080 bg /a.png fill scale 1", "/a.png fill"},
        {"in a block", "output * {\n    mode 1920x1080\n    bg /block.png fit\n}", "/block.png fit"},
        {"continued on the next line", "output * \\\n    bg /continued.png fill", "/continued.png fill"},
        {"a plain colour", "output * bg #336699 solid_color", "no picture fill #336699"},
        {"a colour by name, which sway refuses too", "output * bg red solid_color", "nothing"},
        {"a colour replacing a picture", "output * bg /a.png fill\noutput * bg #000000 solid_color",
         "no picture fill #000000"},
        {"no mode: sway refuses it", "output * bg /a.png", "nothing"},
        {"no background at all", "output * mode 1920x1080\nexec mako", "nothing"},
        {"swaybg started by exec", "exec swaybg -i /s.png -m fit", "/s.png fit"},
        {"swaybg, long options, as one quoted word", "exec_always \"swaybg --image=/s.png --mode tile -c #102030\"",
         "/s.png tiled #102030"},
        {"swaybg by its path, with ~", "exec /usr/bin/swaybg --image ~/s.png", "/home/u/s.png fill"},
        {"swaybg with a variable", "set $bg /v.png\nexec swaybg -i $bg -m stretch", "/v.png stretched"},
        {"swaybg with only a colour", "exec swaybg -c #445566 -m solid_color", "no picture fill #445566"},
        {"the output's own setting over swaybg", "exec swaybg -i /s.png\noutput * bg /o.png fill", "/o.png fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wallpaperFor(c.config), c.expected);
    }
}

TEST(SwayWallpaper, PrefersTheScreensOwnOutputOverEveryOutput)
{
    // The line for every output stands after the one for HDMI-A-1 and still must not replace it:
    // the closer match wins over the later line.
    const std::string config = "output HDMI-A-1 bg /hdmi.png center\n"
                               "output * bg /all.png fill\n"
                               "output \"DP-2\" bg /dp.png fit\n";
    EXPECT_EQ(wallpaperFor(config, "HDMI-A-1"), "/hdmi.png centred");
    EXPECT_EQ(wallpaperFor(config, "DP-2"), "/dp.png fit");
    EXPECT_EQ(wallpaperFor(config, "eDP-1"), "/all.png fill");
    EXPECT_EQ(wallpaperFor("output HDMI-A-1 bg /hdmi.png fill", "DP-1"), "nothing");

    // Options before the first -o hold for every output, and each -o opens a part of its own. The
    // part for eDP-1 sets only a mode, so it keeps /all.png and changes fill to tile.
    const std::string swaybg = "exec swaybg -i /all.png -m fill -o DP-1 -i /dp.png -m fit -o eDP-1 -m tile";
    EXPECT_EQ(wallpaperFor(swaybg, "DP-1"), "/dp.png fit");
    EXPECT_EQ(wallpaperFor(swaybg, "eDP-1"), "/all.png tiled");
    EXPECT_EQ(wallpaperFor(swaybg, "HDMI-A-1"), "/all.png fill");

    // An XWayland screen, whose name is the X server's: the setting for every output,
    // else the first output's.
    EXPECT_EQ(wallpaperFor(config, ""), "/all.png fill");
    // HEADLESS-1 is chosen although its line comes second, so "first" does not mean the order of
    // the lines.
    EXPECT_EQ(wallpaperFor("output HEADLESS-2 bg /two.png fit\noutput HEADLESS-1 bg /one.png fill", ""), "/one.png fill");
    EXPECT_EQ(wallpaperFor("exec swaybg -o DP-1 -i /dp.png -m fit", ""), "/dp.png fit");
    EXPECT_EQ(wallpaperFor("output HDMI-A-1 mode 1920x1080", ""), "nothing");
}

TEST(SwayWallpaper, FollowsIncludesWithGlobsVariablesAndRelativeNames)
{
    FakeFiles files;
    // $walls is set in this file and used in the next one, so variables have to outlive the file
    // that sets them, and the files have to be read in order.
    files.files[home + "/.config/sway/config.d/10-look.conf"] = "set $walls /walls\noutput * bg $walls/first.png fill";
    files.files[home + "/.config/sway/config.d/20-outputs.conf"] = "output HDMI-A-1 bg $walls/hdmi.png fit";
    files.files[home + "/.config/sway/outputs"] = "output * bg relative.png tile";
    files.files["/etc/sway/config.d/50-systemd-user.conf"] = "exec systemctl --user import-environment";

    EXPECT_EQ(wallpaperFor("include ~/.config/sway/config.d/*", "HDMI-A-1", files), "/walls/hdmi.png fit");
    EXPECT_EQ(wallpaperFor("include ~/.config/sway/config.d/*", "DP-1", files), "/walls/first.png fill");
    // The pattern matches only 10-look.conf, so HDMI-A-1 gets the line for every output this time.
    // The variable and the ~ inside it are both expanded before the files are looked up.
    EXPECT_EQ(wallpaperFor("set $dir ~/.config/sway\ninclude $dir/config.d/1*", "HDMI-A-1", files),
              "/walls/first.png fill");
    EXPECT_EQ(wallpaperFor("include outputs", "DP-1", files), "/home/u/.config/sway/relative.png tiled");
    // What the main file says after the include replaces what the include said.
    EXPECT_EQ(wallpaperFor("include outputs\noutput * bg /after.png fill", "DP-1", files), "/after.png fill");
    // The file is found, but it sets no background.
    EXPECT_EQ(wallpaperFor("include /etc/sway/config.d/*", "DP-1", files), "nothing");
}

TEST(SwayWallpaper, AnIncludeOfItselfEnds)
{
    FakeFiles files;
    // The name leads back to this same file, so the reader would find it again at every level. The
    // include has to stop, and the line after it still has to count.
    files.files[mainConfig] = "include config\noutput * bg /loop.png fill";
    EXPECT_EQ(wallpaperFor("include config", "DP-1", files), "/loop.png fill");
}

void write(const std::filesystem::path& path, const std::string& text)
{
    // ofstream creates the file but not its folders. The stream is a temporary, so the text is on
    // disk when the statement ends.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(SwayWallpaper, ReadsTheUsersConfigAndItsIncludesFromTheirFiles)
{
    TempDir home;
    ScopedEnvironment environment;
    environment.set("HOME", home.str());
    // Not the usual ".config", so the file is found only if this variable is followed.
    environment.set("XDG_CONFIG_HOME", (home / "config").string());
    write(home / "config/sway/config", "include ~/config/sway/parts/*.conf\n");
    write(home / "config/sway/parts/a.conf", "output * bg ~/a.png fill\n");
    write(home / "config/sway/parts/b.conf", "output * bg ~/b.png fit\n");
    write(home / "config/sway/parts/c.txt", "output * bg ~/c.png fill\n");
    const auto found = sway_wallpaper::find("DP-1");
    ASSERT_TRUE(found);
    // "*.conf" takes in a.conf and b.conf but not c.txt. Both set every output, and b.conf is read
    // later, so it wins.
    EXPECT_EQ(found->toString(), (home / "b.png").string() + " fit");

    // sway reads ~/.sway/config before the one in the configuration folder.
    write(home / ".sway/config", "output * bg /old-place.png tile\n");
    // Both main files exist now, and the same call gives another answer, so the files are read
    // again each time.
    EXPECT_EQ(sway_wallpaper::find("DP-1")->toString(), "/old-place.png tiled");
}

} // namespace
