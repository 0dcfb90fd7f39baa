/*
 * Saves and loads the memory of vanished applications through a LayoutStore and checks the JSON
 * file behind it. Each test gets a fresh temporary directory with its own store. Loading tests
 * first place raw bytes in missing-apps.json and then read them through the store; saving tests
 * write through the store, then inspect the file or load it back. Damaged input must give an empty
 * memory, and a failed save must leave the earlier file as it was.
 */
#include "catalog/LayoutStore.h"
#include "catalog/MissingAppsJson.h"

#include "core/catalog/StorageTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace storage_test;
using LayoutReconciler::MissingApp;
using LayoutReconciler::MissingApps;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The saved file must spell the id in upper case like this, while one record below has it in lower
// case and must parse to the same id.
const std::string folderText = "0F8FAD5B-D9CB-469F-A165-70867728950E";

Timestamp at(double secondsSince2001)
{
    return timestamp::fromSecondsSinceReferenceDate(secondsSince2001);
}

class MissingAppsFileTest : public ::testing::Test {
protected:
    TempDir dir;
    // Members are built in this order: the path needs dir, and the store needs the path. They are
    // destroyed in reverse, so the directory outlives the store.
    fs::path support = dir / "Tilewarden";
    LayoutStore store {{.supportDirectory = support.string(), .log = [](const std::string&) { }}};

    // Changes the file without the store knowing. Several inputs go through one store, so a load
    // has to read the file again and not answer from an earlier result.
    MissingApps loadFrom(const std::string& bytes)
    {
        writeFile(support / "missing-apps.json", bytes);
        return store.loadMissingApps();
    }
};

} // namespace

TEST_F(MissingAppsFileTest, AMemoryRoundTripsThroughItsFile)
{
    // The fractions .25 and .5 are exact in binary, so the times can be compared for equality. One
    // time lies before 2001 and one path has letters outside ASCII.
    const MissingApps memory {
        {"/usr/share/applications/gimp.desktop", {Uuid::parse(folderText), 3, at(759000000.25)}},
        {"/usr/share/applications/vim.desktop", {std::nullopt, 0, at(-12.5)}},
        {"/opt/\xC3\xA9t\xC3\xA9/x.desktop", {std::nullopt, 41, at(0)}},
    };
    ASSERT_TRUE(store.saveMissingAppsAndWait(memory));
    EXPECT_EQ(store.loadMissingApps(), memory);

    // Exactly the members of the file format: folderID only when there is one.
    const auto bytes = readFile(support / "missing-apps.json");
    ASSERT_TRUE(bytes);
    // The text is one line, without even a final newline.
    EXPECT_EQ(bytes->find('\n'), std::string::npos);
    const json file = json::parse(*bytes);
    EXPECT_EQ(file["/usr/share/applications/gimp.desktop"],
              (json {{"folderID", folderText}, {"index", 3}, {"since", 759000000.25}}));
    EXPECT_EQ(file["/usr/share/applications/vim.desktop"], (json {{"index", 0}, {"since", -12.5}}));
    // JSON equality takes 0 and 0.0 as the same number, so the comparison above would not notice
    // an index written as a floating-point value.
    EXPECT_TRUE(file["/usr/share/applications/vim.desktop"]["index"].is_number_integer());
}

TEST_F(MissingAppsFileTest, RecordsReadAsTheFileDescribesThem)
{
    struct Case {
        const char* record;
        MissingApp expected;
    };
    // A null folderID equals an absent one, unknown members are ignored, and the order of members
    // does not matter. An index of 4.0 is whole and reads as 4, while 1.5 counts as damage in the
    // next test.
    const Case cases[] = {
        {R"({"index":5,"since":700000000})", {std::nullopt, 5, at(700000000)}},
        {R"({"folderID":null,"index":5,"since":1.5})", {std::nullopt, 5, at(1.5)}},
        {R"({"folderID":"0f8fad5b-d9cb-469f-a165-70867728950e","index":2,"since":0})",
         {Uuid::parse(folderText), 2, at(0)}},
        {R"({"since":3,"index":7,"extra":[1,2]})", {std::nullopt, 7, at(3)}},
        {R"({"index":4.0,"since":3})", {std::nullopt, 4, at(3)}},
        // Only a hand-edited file has one; restoreReturning() counts it as 0.
        {R"({"index":-2,"since":3})", {std::nullopt, -2, at(3)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        const auto memory = loadFrom(std::string(R"({"/x/a.desktop":)") + c.record + "}");
        EXPECT_EQ(memory, (MissingApps {{"/x/a.desktop", c.expected}}));
    }
}

TEST_F(MissingAppsFileTest, AnyDamageGivesAnEmptyMemoryAndTheFileStays)
{
    // One bad record empties the whole memory: in the last entry ok.desktop is complete, but
    // bad.desktop lacks its time, so neither is loaded. The index 18446744073709551615 is 2^64-1
    // and must be refused, not wrapped to -1.
    const std::vector<std::string> damaged {
        "[]",
        "null",
        "",
        "garbage",
        R"({"/x/a.desktop":{"index":1,"since":2})",
        R"({"/x/a.desktop":[1,2]})",
        R"({"/x/a.desktop":{"since":2}})",
        R"({"/x/a.desktop":{"index":1}})",
        R"({"/x/a.desktop":{"index":"1","since":2}})",
        R"({"/x/a.desktop":{"index":1.5,"since":2}})",
        R"({"/x/a.desktop":{"index":1,"since":"2"}})",
        R"({"/x/a.desktop":{"index":1,"since":2,"folderID":"nope"}})",
        R"({"/x/a.desktop":{"index":1,"since":2,"folderID":7}})",
        R"({"/x/a.desktop":{"index":18446744073709551615,"since":2}})",
        R"({"/x/ok.desktop":{"index":1,"since":2},"/x/bad.desktop":{"index":1}})",
    };
    for (const auto& bytes : damaged) {
        SCOPED_TRACE(bytes);
        EXPECT_TRUE(loadFrom(bytes).empty());
        // Loading neither renames the damaged file nor puts a copy beside it.
        EXPECT_EQ(listing(support), std::vector<std::string> {"missing-apps.json"});
        EXPECT_EQ(readFile(support / "missing-apps.json"), bytes);
    }
}

TEST_F(MissingAppsFileTest, AnEmptyMemoryDeletesTheFile)
{
    ASSERT_TRUE(store.saveMissingAppsAndWait({{"/x/a.desktop", {std::nullopt, 1, at(5)}}}));
    EXPECT_TRUE(fs::exists(support / "missing-apps.json"));
    EXPECT_TRUE(store.saveMissingAppsAndWait({}));
    EXPECT_FALSE(fs::exists(support / "missing-apps.json"));
    EXPECT_TRUE(store.saveMissingAppsAndWait({})); // nothing to delete is fine
    EXPECT_TRUE(store.loadMissingApps().empty());
}

TEST_F(MissingAppsFileTest, AFailedWriteKeepsTheOldMemory)
{
    const MissingApps old {{"/x/a.desktop", {std::nullopt, 1, at(5)}}};
    ASSERT_TRUE(store.saveMissingAppsAndWait(old));
    MissingApps large;
    for (int i = 0; i < 500; ++i)
        large["/usr/share/applications/app" + std::to_string(i) + ".desktop"] = {Uuid::parse(folderText), i, at(i)};
    {
        // Each of the 500 records takes over 70 characters for its path and id alone, so the text
        // is far larger than this limit.
        const FileSizeLimit limit(1000);
        EXPECT_FALSE(store.saveMissingAppsAndWait(large));
    }
    // The byte 0xFF cannot occur in UTF-8, so this path has no JSON form and the save fails for a
    // reason other than size.
    EXPECT_FALSE(store.saveMissingAppsAndWait({{"/x/\xff.desktop", {std::nullopt, 1, at(5)}}}));
    EXPECT_EQ(store.loadMissingApps(), old);
    // Neither failure may leave a temporary file behind.
    EXPECT_EQ(listing(support), std::vector<std::string> {"missing-apps.json"});
}
