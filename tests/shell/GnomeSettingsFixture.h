/*
 * Gives each test private GNOME keyboard settings. The constructor compiles and loads the schemas
 * and creates the backend; seed() writes and open() reads through that same pair, which is how
 * seeded shortcuts become visible to the code under test. A failed compilation is only recorded in
 * `compiled`, so a test has to check it before calling either.
 */
#pragma once

#include "platform/linux/GnomeCustomShortcut.h"
#include "support/TempDir.h"

#include <gio/gio.h>
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// GNOME's settings without GNOME: small copies of its two keyboard schemas compiled into a
// temporary folder, and a settings backend in memory, fresh for every test.
inline const std::string prefix(GnomeCustomShortcut::pathPrefix);

class GnomeSettingsFixture : public ::testing::Test {
protected:
    GnomeSettingsFixture()
    {
        const std::string command = "glib-compile-schemas --targetdir=" + schemaDir.str() + " "
            + TILEWARDEN_GNOME_SCHEMAS_DIR;
        // A missing tool also gives a non-zero result, as the shell reports it.
        compiled = std::system(command.c_str()) == 0;
        // No parent source is given, so schemas installed on the system are not consulted. The
        // result is null if the folder holds no compiled schemas.
        schemas = g_settings_schema_source_new_from_directory(schemaDir.str().c_str(), nullptr, TRUE, nullptr);
        backend = g_memory_settings_backend_new();
    }

    ~GnomeSettingsFixture() override
    {
        if (schemas != nullptr)
            g_settings_schema_source_unref(schemas);
        g_object_unref(backend);
    }

    GnomeCustomShortcut open()
    {
        auto settings = GnomeCustomShortcut::open(schemas, backend);
        EXPECT_TRUE(settings.has_value());
        return std::move(*settings);
    }

    // Writes the custom shortcuts a user already has, as GNOME's Settings would.
    void seed(const std::vector<GnomeCustomShortcut::Binding>& bindings)
    {
        // A lookup returns a reference of its own, released at the end of seed(), or null for an
        // unknown id.
        GSettingsSchema* listSchema = g_settings_schema_source_lookup(schemas, std::string(GnomeCustomShortcut::listSchema).c_str(), FALSE);
        GSettingsSchema* entrySchema = g_settings_schema_source_lookup(schemas, std::string(GnomeCustomShortcut::bindingSchema).c_str(), FALSE);
        // Borrows the strings inside `bindings`, which stay valid until the list has been written.
        std::vector<const char*> paths;
        for (const GnomeCustomShortcut::Binding& binding : bindings) {
            // One schema serves all the entries, so each needs its path; the list's schema has a
            // fixed one and takes null below.
            GSettings* entry = g_settings_new_full(entrySchema, backend, binding.path.c_str());
            g_settings_set_string(entry, "name", binding.name.c_str());
            g_settings_set_string(entry, "command", binding.command.c_str());
            g_settings_set_string(entry, "binding", binding.binding.c_str());
            g_object_unref(entry);
            paths.push_back(binding.path.c_str());
        }
        // GLib finds the end of the array by this null; with no bindings it makes an empty list.
        paths.push_back(nullptr);
        GSettings* list = g_settings_new_full(listSchema, backend, nullptr);
        // Replaces the whole list, so a second seed() on the same backend does not add to the
        // first.
        g_settings_set_strv(list, "custom-keybindings", paths.data());
        g_object_unref(list);
        g_settings_schema_unref(listSchema);
        g_settings_schema_unref(entrySchema);
    }

    // The path stays empty because add() chooses it.
    static GnomeCustomShortcut::Binding ours()
    {
        return {.path = {}, .name = "Tilewarden", .command = GnomeCustomShortcut::toggleCommand("/usr/bin/tilewarden"),
                .binding = "<Control><Alt>space"};
    }

    TempDir schemaDir;
    bool compiled = false;
    GSettingsSchemaSource* schemas = nullptr;
    GSettingsBackend* backend = nullptr;
};

