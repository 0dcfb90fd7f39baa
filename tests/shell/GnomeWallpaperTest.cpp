/*
 * Checks how GNOME's background settings become a wallpaper at three depths: from a plain settings
 * struct, from slideshow XML text, and from a GSettings store. The first two are tables of input
 * and expected text. The last uses a fixture that compiles its own schemas into a temporary folder
 * and keeps the values in memory. A test there sets keys, calls gnome_wallpaper::find with that
 * source and backend, and compares the text of the result. Schema defaults stand until a test sets
 * a key, so the order of set calls and checks matters.
 */
#include "platform/linux/GnomeWallpaper.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <cstdlib>
#include <fstream>

namespace {

// Folds the optional result into text, so that one comparison covers both a wallpaper and the lack
// of one.
std::string shown(const GnomeBackgroundSettings& settings)
{
    const auto found = gnome_wallpaper::fromSettings(settings);
    return found ? found->toString() : "nothing";
}

TEST(GnomeWallpaper, ChoosesThePictureByColourSchemeAndPlacesItByItsOptions)
{
    struct Case {
        const char* what;
        GnomeBackgroundSettings settings;
        const char* expected;
    };
    // The settings list the light picture, the dark picture, the placement, the colour and the
    // colour scheme, in that order. The expected text is the path, the placement and, if one is
    // set, the colour: "scaled" with /a.png and no colour gives "/a.png fit". In the escaped row
    // %20 turns into a space and the two bytes %C3%A9 into one é. A placement of "none" or a URL
    // that is not a file drops the picture but keeps the colour. Only when both are missing is
    // there no wallpaper.
    const Case cases[] {
        {"light", {"file:///usr/share/backgrounds/l.webp", "file:///usr/share/backgrounds/d.webp", "zoom", "#023c88", "default"},
         "/usr/share/backgrounds/l.webp fill #023c88"},
        {"dark", {"file:///l.png", "file:///d.png", "zoom", "", "prefer-dark"}, "/d.png fill"},
        {"dark, but no dark picture", {"file:///l.png", "", "zoom", "", "prefer-dark"}, "/l.png fill"},
        {"prefer light", {"file:///l.png", "file:///d.png", "zoom", "", "prefer-light"}, "/l.png fill"},
        {"escaped", {"file:///home/u/My%20Pictures/%C3%A9t%C3%A9.jpg", "", "zoom", "", "default"},
         "/home/u/My Pictures/été.jpg fill"},
        {"scaled", {"file:///a.png", "", "scaled", "", "default"}, "/a.png fit"},
        {"wallpaper", {"file:///a.png", "", "wallpaper", "", "default"}, "/a.png tiled"},
        {"centered", {"file:///a.png", "", "centered", "#000000", "default"}, "/a.png centred #000000"},
        {"stretched", {"file:///a.png", "", "stretched", "", "default"}, "/a.png stretched"},
        {"spanned", {"file:///a.png", "", "spanned", "", "default"}, "/a.png fill"},
        {"no picture: the colour alone", {"file:///a.png", "", "none", "#102030", "default"}, "no picture fill #102030"},
        {"not a local file", {"resource:///org/gnome/a.png", "", "zoom", "#102030", "default"}, "no picture fill #102030"},
        {"neither picture nor colour", {"", "", "zoom", "", "default"}, "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(shown(c.settings), c.expected);
    }
}

TEST(GnomeWallpaper, TakesTheFirstPictureOfASlideshow)
{
    const std::filesystem::path folder = "/usr/share/backgrounds/theme";
    struct Case {
        const char* what;
        const char* xml;
        const char* expected;
    };
    // The first picture in document order wins, whether it stands in a static element or in the
    // "from" of a transition, and the start time and durations play no part. Spaces around a name
    // are trimmed, so " /b/a.jpg " gives "/b/a.jpg". A relative name is joined to the folder,
    // which makes morning.png /usr/share/backgrounds/theme/morning.png. Text that is not XML gives
    // no picture instead of an error.
    const Case cases[] {
        {"static pictures", R"(<background><starttime><year>2020</year></starttime>
            <static><duration>1795.0</duration><file>/b/morning.jpg</file></static>
            <transition><duration>5.0</duration><from>/b/morning.jpg</from><to>/b/noon.jpg</to></transition>
            <static><duration>1795.0</duration><file>/b/noon.jpg</file></static></background>)",
         "/b/morning.jpg"},
        {"a transition first", R"(<background><transition><from> /b/a.jpg </from><to>/b/b.jpg</to></transition>
            <static><file>/b/b.jpg</file></static></background>)",
         "/b/a.jpg"},
        {"one file per screen size", R"(<background><static><duration>8640000.0</duration><file>
              <size width="1280" height="1024">/t/1280x1024.svg</size>
              <size width="1920" height="1080">/t/1920x1080.svg</size>
              <size width="3840" height="2160">/t/3840x2160.svg</size>
            </file></static></background>)",
         "/t/1920x1080.svg"},
        {"a relative name", "<background><static><file>morning.png</file></static></background>",
         "/usr/share/backgrounds/theme/morning.png"},
        {"no picture", "<background><starttime/></background>", "nothing"},
        {"not XML", "\x89PNG\r\n", "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The screen size matters only to the row with several sizes, where 1920x1080 picks the
        // second of three entries.
        const auto found = gnome_wallpaper::slideshowPicture(c.xml, folder, {1920, 1080});
        EXPECT_EQ(found ? found->string() : "nothing", c.expected);
    }
}

// A copy of the two schemas' keys that the wallpaper reads, compiled into a folder of
// the test's own: the machine's schemas and settings are never touched.
const char* const schemas = R"(<schemalist>
  <enum id="test.BackgroundStyle">
    <value nick="none" value="0"/><value nick="wallpaper" value="1"/><value nick="centered" value="2"/>
    <value nick="scaled" value="3"/><value nick="stretched" value="4"/><value nick="zoom" value="5"/>
    <value nick="spanned" value="6"/>
  </enum>
  <enum id="test.ColorScheme">
    <value nick="default" value="0"/><value nick="prefer-dark" value="1"/><value nick="prefer-light" value="2"/>
  </enum>
  <schema id="org.gnome.desktop.background" path="/org/gnome/desktop/background/">
    <key name="picture-options" enum="test.BackgroundStyle"><default>'zoom'</default></key>
    <key name="picture-uri" type="s"><default>'file:///usr/share/backgrounds/gnome/adwaita-l.webp'</default></key>
    <key name="picture-uri-dark" type="s"><default>'file:///usr/share/backgrounds/gnome/adwaita-d.webp'</default></key>
    <key name="primary-color" type="s"><default>'#023c88'</default></key>
  </schema>
  <schema id="org.gnome.desktop.interface" path="/org/gnome/desktop/interface/">
    <key name="color-scheme" enum="test.ColorScheme"><default>'default'</default></key>
  </schema>
</schemalist>
)";

// Holds a schema source and a settings store for one test. GoogleTest builds a new object per
// test, so a key set in one test is back at its schema default in the next.
class GnomeSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the schema compiler reads it.
        std::ofstream(m_folder / "test.gschema.xml") << schemas;
        const std::string compile = "glib-compile-schemas " + m_folder.str();
        // A failed assertion here ends SetUp and skips the test body, but TearDown still runs.
        ASSERT_EQ(std::system(compile.c_str()), 0) << "glib-compile-schemas (libglib2.0-bin) is needed";
        GError* error = nullptr;
        // With no parent source given, a schema missing from this folder is not looked for among
        // the machine's own.
        m_source = g_settings_schema_source_new_from_directory(m_folder.str().c_str(), nullptr, TRUE, &error);
        ASSERT_NE(m_source, nullptr) << (error != nullptr ? error->message : "");
        // The memory backend starts empty, so reads fall back to the schema defaults until set()
        // writes a value.
        m_backend = g_memory_settings_backend_new();
    }

    void TearDown() override
    {
        // Either pointer is still null if SetUp stopped early.
        if (m_backend != nullptr)
            g_object_unref(m_backend);
        if (m_source != nullptr)
            g_settings_schema_source_unref(m_source);
    }

    // Sets a key as the user would in GNOME's settings.
    void set(const char* schemaId, const char* key, const char* value)
    {
        // The lookup and the new GSettings object each return a reference owned by this method,
        // released at its end.
        GSettingsSchema* schema = g_settings_schema_source_lookup(m_source, schemaId, FALSE);
        GSettings* settings = g_settings_new_full(schema, m_backend, nullptr);
        // An enumerated key such as color-scheme is stored as the nick of its value, so the string
        // setter serves it as well as the plain string keys. A nick that the schema doesn't list
        // would be refused.
        g_settings_set_string(settings, key, value);
        g_settings_sync();
        g_object_unref(settings);
        g_settings_schema_unref(schema);
    }

    std::string found(GnomeDefaults defaults)
    {
        // Passing the fixture's source and backend is what makes the search see the values written
        // by set().
        const auto wallpaper = gnome_wallpaper::find({1920, 1080}, defaults, m_source, m_backend);
        return wallpaper ? wallpaper->toString() : "nothing";
    }

    TempDir m_folder;
    GSettingsSchemaSource* m_source = nullptr;
    GSettingsBackend* m_backend = nullptr;
};

TEST_F(GnomeSettings, ReadsThePictureTheColourSchemeChooses)
{
    // Nothing is set yet, so this is made of schema defaults alone: the light picture, "zoom" as
    // fill, and the default colour.
    EXPECT_EQ(found(GnomeDefaults::count), "/usr/share/backgrounds/gnome/adwaita-l.webp fill #023c88");
    set("org.gnome.desktop.interface", "color-scheme", "prefer-dark");
    EXPECT_EQ(found(GnomeDefaults::count), "/usr/share/backgrounds/gnome/adwaita-d.webp fill #023c88");
    set("org.gnome.desktop.background", "picture-uri-dark", "");
    set("org.gnome.desktop.background", "picture-uri", "file:///home/u/sea.jpg");
    set("org.gnome.desktop.background", "picture-options", "scaled");
    set("org.gnome.desktop.background", "primary-color", "#112233");
    // The scheme is still prefer-dark from the step above. The dark picture must be emptied for
    // the light one to be used.
    EXPECT_EQ(found(GnomeDefaults::count), "/home/u/sea.jpg fit #112233");
}

TEST_F(GnomeSettings, UnderAnotherDesktopOnlyWhatTheUserSetCounts)
{
    // The schema has a default picture and colour, yet neither counts here, since the user set
    // nothing.
    EXPECT_EQ(found(GnomeDefaults::ignored), "nothing");
    set("org.gnome.desktop.background", "picture-uri", "file:///home/u/chosen.png");
    // Once the user has chosen a picture, the keys left alone are filled from the schema: "zoom"
    // gives fill, and the colour is #023c88.
    EXPECT_EQ(found(GnomeDefaults::ignored), "/home/u/chosen.png fill #023c88");
}

TEST_F(GnomeSettings, AMachineWithoutTheSchemaGivesNothing)
{
    TempDir empty;
    // An unrelated schema gives the compiler something to compile. Without it there would be no
    // compiled file, and the source below could not be opened.
    std::ofstream(empty / "other.gschema.xml")
        << R"(<schemalist><schema id="org.example.other" path="/org/example/other/"/></schemalist>)";
    ASSERT_EQ(std::system(("glib-compile-schemas " + empty.str()).c_str()), 0);
    GSettingsSchemaSource* source = g_settings_schema_source_new_from_directory(empty.str().c_str(), nullptr, TRUE, nullptr);
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(gnome_wallpaper::find({1920, 1080}, GnomeDefaults::count, source, m_backend));
    g_settings_schema_source_unref(source);
}

TEST_F(GnomeSettings, OpensASlideshowNamedInTheSettings)
{
    TempDir theme;
    std::ofstream(theme / "background.xml")
        << "<background><static><duration>60</duration><file>first.jpg</file></static></background>";
    set("org.gnome.desktop.background", "picture-uri", ("file://" + (theme / "background.xml").string()).c_str());
    // The relative name first.jpg is resolved against the folder that holds the XML file.
    EXPECT_EQ(found(GnomeDefaults::count), (theme / "first.jpg").string() + " fill #023c88");

    // One that cannot be read leaves the colour.
    set("org.gnome.desktop.background", "picture-uri", ("file://" + (theme / "missing.xml").string()).c_str());
    EXPECT_EQ(found(GnomeDefaults::count), "no picture fill #023c88");
}

} // namespace
