// GNOME's icon theme and font, read and followed through GSettings, on small copies of its
// schemas and a settings backend in memory.
#include "platform/linux/GnomeInterfaceSettings.h"

#include "support/TempDir.h"

#include <QCoreApplication>
#include <QTest>

#include <gio/gio.h>
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Gives each test its own compiled schemas and an in-memory backend, so the settings of the user
// running the tests are neither read nor changed.
class GnomeInterface : public ::testing::Test {
protected:
    GnomeInterface()
    {
        const std::string command = "glib-compile-schemas --targetdir=" + schemaDir.str() + " "
                                    + TILEWARDEN_GNOME_SCHEMAS_DIR;
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // compile is only recorded here.
        EXPECT_EQ(std::system(command.c_str()), 0);
        // The null parent keeps lookups from falling back to the system's schemas. On failure the
        // result is null, which is why the destructor checks it.
        schemas = g_settings_schema_source_new_from_directory(schemaDir.str().c_str(), nullptr, TRUE, nullptr);
        backend = g_memory_settings_backend_new();
    }
    ~GnomeInterface() override
    {
        if (schemas != nullptr)
            g_settings_schema_source_unref(schemas);
        g_object_unref(backend);
    }

    // What GNOME's Settings or `gsettings set` would do.
    void set(const char* key, const char* value)
    {
        GSettingsSchema* schema = g_settings_schema_source_lookup(schemas, "org.gnome.desktop.interface", FALSE);
        // Sharing the backend is what lets an object opened by a test see this write. The null
        // path means the schema's own fixed path is used.
        GSettings* settings = g_settings_new_full(schema, backend, nullptr);
        g_settings_set_string(settings, key, value);
        g_object_unref(settings);
        g_settings_schema_unref(schema);
    }

    // Destroyed after the destructor's body has run, so it outlives the schema source that was
    // loaded from it.
    TempDir schemaDir;
    GSettingsSchemaSource* schemas = nullptr;
    GSettingsBackend* backend = nullptr;
};

TEST_F(GnomeInterface, DefaultsCountOnlyOnGnome)
{
    const auto settings = GnomeInterfaceSettings::open(schemas, backend);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->read(GnomeDefaults::count), (DesktopAppearance {"Adwaita", "Cantarell"}));
    // Nothing has been written yet, so without the schema's defaults both fields are empty.
    EXPECT_EQ(settings->read(GnomeDefaults::ignored), DesktopAppearance {});

    set("icon-theme", "Papirus");
    // Only the key that was written counts; the font is still at its default and stays empty.
    EXPECT_EQ(settings->read(GnomeDefaults::ignored), (DesktopAppearance {"Papirus", ""}));
}

TEST_F(GnomeInterface, FollowsChanges)
{
    const auto settings = GnomeInterfaceSettings::open(schemas, backend);
    ASSERT_NE(settings, nullptr);
    int changes = 0;
    settings->setOnChanged([&] { ++changes; });

    set("icon-theme", "Papirus");
    set("font-name", "Inter Bold 10");
    // Waiting runs the event loop so that notifications can arrive. Two writes should bring at
    // least two calls, and further ones do no harm.
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes >= 2; }, 5000));
    EXPECT_EQ(settings->read(GnomeDefaults::count), (DesktopAppearance {"Papirus", "Inter"}));
}

TEST_F(GnomeInterface, NothingWhereTheSchemaIsNotInstalled)
{
    // Another desktop's schemas only.
    TempDir other;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // compiler reads it. The tool only picks up names ending in .gschema.xml.
    std::ofstream(other / "org.example.other.gschema.xml")
        << "<schemalist><schema id=\"org.example.other\" path=\"/org/example/other/\">"
           "<key name=\"x\" type=\"s\"><default>''</default></key></schema></schemalist>\n";
    ASSERT_EQ(std::system(("glib-compile-schemas " + other.str()).c_str()), 0);
    GSettingsSchemaSource* none = g_settings_schema_source_new_from_directory(other.str().c_str(), nullptr, TRUE, nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(GnomeInterfaceSettings::open(none, backend), nullptr);
    g_settings_schema_source_unref(none);
}

} // namespace
