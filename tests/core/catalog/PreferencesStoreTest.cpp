/*
 * Checks typed settings in a store held in memory and in one backed by a JSON file. Behaviour
 * common to both runs through the PreferencesStore interface, once per store type; further tests
 * open the JSON store on a temporary path and compare what it answers with what is on disk. A read
 * gives an empty optional when the setting is absent or has another type. A change is on disk when
 * the setter returns, so tests read the file while the store is still open.
 */
#include "catalog/JsonPreferencesStore.h"
#include "catalog/MemoryPreferencesStore.h"

#include "core/catalog/StorageTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

using namespace storage_test;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;

// Both stores behave alike towards their users.
template <class Store>
struct StoreMaker;

template <>
struct StoreMaker<MemoryPreferencesStore> {
    std::unique_ptr<PreferencesStore> make() { return std::make_unique<MemoryPreferencesStore>(); }
};

// The maker owns the directory, so the file's location lasts as long as the maker does.
template <>
struct StoreMaker<JsonPreferencesStore> {
    TempDir dir;
    std::unique_ptr<PreferencesStore> make()
    {
        return std::make_unique<JsonPreferencesStore>((dir / "Tilewarden" / "preferences.json").string());
    }
};

template <class Store>
class PreferencesStoreTest : public ::testing::Test {
protected:
    // Declared before the store so that it exists when make() runs and is destroyed after the
    // store, together with its directory.
    StoreMaker<Store> maker;
    std::unique_ptr<PreferencesStore> store = maker.make();
};

using Stores = ::testing::Types<MemoryPreferencesStore, JsonPreferencesStore>;
TYPED_TEST_SUITE(PreferencesStoreTest, Stores);

class JsonPreferencesTest : public ::testing::Test {
protected:
    TempDir dir;
    // The two folders above the file do not exist at first; the first write has to create them.
    fs::path file = dir / "config" / "Tilewarden" / "preferences.json";

    JsonPreferencesStore open() const { return JsonPreferencesStore(file.string()); }
    // A file that is absent gives a JSON null instead of an exception, so the comparison fails
    // with a readable message.
    json onDisk() const { return json::parse(readFile(file).value_or("null")); }
};

} // namespace

TYPED_TEST(PreferencesStoreTest, AValueReadsBackOnlyAsItsOwnType)
{
    // The base class depends on the type parameter, so its member is found only through this->.
    PreferencesStore& store = *this->store;
    store.setBoolean("showInDock", false);
    store.setInteger("gridColumns", -7);
    store.setText("appLanguage", "de");
    store.setTexts("AppleLanguages", {"de", "en-GB"});
    store.setTexts("emptyList", {});

    // An optional without a value is not equal to false, so this tells a stored false from an
    // absent setting. The empty list below works the same way.
    EXPECT_EQ(store.boolean("showInDock"), false);
    EXPECT_EQ(store.integer("gridColumns"), -7);
    EXPECT_EQ(store.text("appLanguage"), "de");
    EXPECT_EQ(store.texts("AppleLanguages"), (Texts {"de", "en-GB"}));
    EXPECT_EQ(store.texts("emptyList"), Texts {});

    // Nothing is converted between types: these check that the optional is empty, not that its
    // value is false.
    EXPECT_FALSE(store.integer("showInDock"));
    EXPECT_FALSE(store.text("gridColumns"));
    EXPECT_FALSE(store.boolean("gridColumns"));
    EXPECT_FALSE(store.texts("appLanguage"));
    EXPECT_FALSE(store.text("AppleLanguages"));
    EXPECT_FALSE(store.boolean("absent"));

    store.setText("gridColumns", "7"); // a new type replaces the old value
    EXPECT_FALSE(store.integer("gridColumns"));
    EXPECT_EQ(store.text("gridColumns"), "7");
    store.remove("gridColumns");
    store.remove("neverSet");
    EXPECT_FALSE(store.text("gridColumns"));
    EXPECT_EQ(store.boolean("showInDock"), false);
}

TEST_F(JsonPreferencesTest, ValuesPersistWithTheirJsonTypes)
{
    {
        JsonPreferencesStore store = open();
        EXPECT_FALSE(fs::exists(file)); // nothing is written before a setting changes
        store.setBoolean("showInMenuBar", true);
        store.setInteger("updateCheckInterval", 86400);
        store.setText("backgroundTheme", "purple \xE7\xB4\xAB");
        store.setTexts("AppleLanguages", {"zh-Hans"});
    }
    EXPECT_EQ(onDisk(), (json {{"showInMenuBar", true},
                               {"updateCheckInterval", 86400},
                               {"backgroundTheme", "purple \xE7\xB4\xAB"},
                               {"AppleLanguages", {"zh-Hans"}}}));
    // A second store has nothing but the file to read from, so these values really were persisted.
    JsonPreferencesStore again = open();
    EXPECT_EQ(again.boolean("showInMenuBar"), true);
    EXPECT_EQ(again.integer("updateCheckInterval"), 86400);
    EXPECT_EQ(again.text("backgroundTheme"), "purple \xE7\xB4\xAB");
    EXPECT_EQ(again.texts("AppleLanguages"), Texts {"zh-Hans"});
    again.remove("showInMenuBar");
    EXPECT_FALSE(onDisk().contains("showInMenuBar"));
}

TEST_F(JsonPreferencesTest, HandWrittenValuesOfAnotherTypeReadAsAbsentAndSurviveWrites)
{
    writeFile(file, R"({"gridColumns":"7","gridRows":5.0,"showInDock":1,"AppleLanguages":["de",2],
                        "big":18446744073709551615,"theme":null,"future":{"nested":[1.5]}})");
    JsonPreferencesStore store = open();
    EXPECT_FALSE(store.integer("gridColumns"));
    // Even the whole number 5.0 is not an integer here, unlike an index in the missing-apps file.
    EXPECT_FALSE(store.integer("gridRows"));
    EXPECT_FALSE(store.boolean("showInDock"));
    // A single element that is not a string makes the whole list absent; the valid "de" is not
    // returned alone.
    EXPECT_FALSE(store.texts("AppleLanguages"));
    EXPECT_FALSE(store.integer("big"));
    EXPECT_FALSE(store.text("theme"));

    // The whole document is written again for one setting, so values this store cannot read must
    // be carried over unchanged.
    store.setInteger("gridRows", 6);
    const json disk = onDisk();
    EXPECT_EQ(disk["gridRows"], 6);
    EXPECT_EQ(disk["future"], (json {{"nested", {1.5}}}));
    EXPECT_EQ(disk["gridColumns"], "7");
    EXPECT_EQ(listing(file.parent_path()), std::vector<std::string> {"preferences.json"});
}

TEST_F(JsonPreferencesTest, ADamagedFileIsEmptyUntouchedUntilAChangeAndThenKeptAside)
{
    for (const std::string bytes : {"{\"gridColumns\":", "[1,2]", "", "\xff\xfe"}) {
        SCOPED_TRACE(bytes);
        // Copies kept aside in an earlier round would upset the count of two files below.
        fs::remove_all(file.parent_path());
        writeFile(file, bytes);
        JsonPreferencesStore store = open();
        EXPECT_FALSE(store.integer("gridColumns"));
        store.remove("gridColumns"); // no change, so no write
        EXPECT_EQ(readFile(file), bytes);

        store.setInteger("gridColumns", 8);
        EXPECT_EQ(onDisk(), (json {{"gridColumns", 8}}));
        const auto names = listing(file.parent_path());
        // Stops before names[0] is read from a list that may be empty.
        ASSERT_EQ(names.size(), 2u);
        // Index 0 relies on a sorted listing: the hyphen (0x2D) comes before the dot (0x2E) of
        // preferences.json.
        EXPECT_TRUE(names[0].starts_with("preferences-unreadable-")) << names[0];
        EXPECT_EQ(readFile(file.parent_path() / names[0]), bytes);
    }
}

TEST_F(JsonPreferencesTest, WhatCannotBeWrittenIsRefusedOrKeptForThisRun)
{
    JsonPreferencesStore store = open();
    // Neither text is valid UTF-8: 0xFF never occurs in it, and 0xC3 needs a byte after it. One
    // such element refuses the whole list.
    store.setText("appLanguage", "\xff");
    store.setTexts("AppleLanguages", {"de", "\xc3"});
    EXPECT_FALSE(store.text("appLanguage"));
    EXPECT_FALSE(store.texts("AppleLanguages"));
    // The refused values must have left nothing behind, or this write would fail along with them.
    store.setText("appLanguage", "fr");
    EXPECT_EQ(onDisk(), (json {{"appLanguage", "fr"}}));

    writeFile(dir / "blocked", "a file where the folder should be");
    // The parent of this path is a plain file, so no write can succeed. The value is still served
    // from memory.
    JsonPreferencesStore blocked((dir / "blocked" / "preferences.json").string());
    blocked.setInteger("gridRows", 4);
    EXPECT_EQ(blocked.integer("gridRows"), 4);
}

TEST(JsonPreferencesDefault, ThePreferencesFileIsInTheConfigHome)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer from getenv; afterwards old only tells
    // whether the variable was set. The check below is an EXPECT, so a failure still reaches the
    // restoring code.
    const std::string saved = old != nullptr ? old : "";
    setenv("XDG_CONFIG_HOME", "/tmp/some-config", 1);
    EXPECT_EQ(JsonPreferencesStore::defaultPath(), "/tmp/some-config/Tilewarden/preferences.json");
    if (old != nullptr)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}
