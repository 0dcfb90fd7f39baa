/*
 * Checks that the layout and the memory of missing applications survive saving, loading and damage
 * on disk. The fixture gives each store a temporary folder, a log that the tests read back and a
 * clock that they set, so names of files set aside can be predicted. Tests typically put bytes on
 * disk, load through one store, then compare the log, the folder listing and the remaining bytes.
 * A second store often loads the result, which proves that it came from disk and not from the
 * first store's memory.
 */
#include "catalog/LayoutStore.h"

#include "catalog/LaunchItemJson.h"
#include "core/catalog/StorageTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace storage_test;
namespace fs = std::filesystem;

namespace {

// Start of the one log line for a damaged layout; tests append the name under which the file was
// kept.
const std::string keptLine = "Tilewarden: layout.json unreadable, kept as ";

// Gathers what could be lost on the way through JSON: quotes and accents in a folder name, a space
// in a path, a folder with neither name nor members, and non-ASCII file names. The order of the
// items counts in comparisons.
Layout sampleLayout()
{
    // One id is in lower case and the other in mixed case, and parsing has to accept both, as the
    // optionals are dereferenced without a check.
    const auto tools = Uuid::parse("0f8fad5b-d9cb-469f-a165-70867728950e");
    const auto empty = Uuid::parse("7C9E6679-7425-40DE-944B-E07FC1F90AE7");
    return {
        LaunchItem::app("/usr/share/applications/org.gnome.Calculator.desktop"),
        LaunchItem::folder({*tools, "Outils \xC3\xA9t\xC3\xA9 \"quoted\"", {"/opt/a b/gimp.desktop", "/x/v.desktop"}}),
        LaunchItem::folder({*empty, "", {}}),
        LaunchItem::app("/home/u/.local/share/applications/\xE6\x97\xA5\xE6\x9C\xAC.desktop"),
    };
}

class LayoutStoreTest : public ::testing::Test {
protected:
    // 2025-01-31 09:05:07 UTC
    Timestamp now = std::chrono::sys_days {std::chrono::year {2025} / 1 / 31} + std::chrono::hours {9}
        + std::chrono::minutes {5} + std::chrono::seconds {7};
    std::vector<std::string> logged;
    TempDir dir;
    // Two levels below the temporary folder, so a test can remove or block the parent "data" as
    // well.
    fs::path support = dir / "data" / "Tilewarden";

    // The clock callback reads the fixture's now at each call, so moving now also affects stores
    // that already exist. The log is shared between stores too.
    LayoutStore makeStore(LayoutStore::Mode mode = LayoutStore::Mode::normal)
    {
        return LayoutStore({
            .supportDirectory = support.string(),
            .mode = mode,
            .log = [this](const std::string& line) { logged.push_back(line); },
            .now = [this] { return now; },
        });
    }

    std::vector<std::string> files() const { return listing(support); }
};

} // namespace

TEST_F(LayoutStoreTest, TheSupportFolderIsCreatedWheneverItIsAskedFor)
{
    const LayoutStore store = makeStore();
    EXPECT_EQ(store.supportDirectory(), support.string());
    EXPECT_TRUE(fs::is_directory(support));
    // Removes the parent as well, so asking for the path must create both levels again, even on a
    // const store.
    fs::remove_all(dir / "data");
    EXPECT_EQ(store.layoutPath(), (support / "layout.json").string());
    EXPECT_TRUE(fs::is_directory(support));
}

TEST_F(LayoutStoreTest, ASavedLayoutIsCompactJsonAndLoadsBackEqual)
{
    LayoutStore store = makeStore();
    ASSERT_TRUE(store.saveAndWait(sampleLayout()));
    EXPECT_EQ(files(), std::vector<std::string> {"layout.json"});
    const auto bytes = readFile(support / "layout.json");
    // Fatal, because the optional is dereferenced in the next lines.
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, launch_item_json::write(sampleLayout()).dump());
    EXPECT_EQ(bytes->find('\n'), std::string::npos);
    // The id was parsed from lower case, but the file holds it in upper case.
    EXPECT_NE(bytes->find("\"id\":\"0F8FAD5B-D9CB-469F-A165-70867728950E\""), std::string::npos);

    EXPECT_EQ(makeStore().loadLayout(), sampleLayout());
    EXPECT_TRUE(logged.empty());
}

TEST_F(LayoutStoreTest, NoFileIsTheFirstRun)
{
    EXPECT_TRUE(makeStore().loadLayout().empty());
    EXPECT_TRUE(logged.empty());
    // Loading must not leave a file behind, or the next start would no longer look like a first
    // run.
    EXPECT_TRUE(files().empty());
}

// An empty array is valid content and is not treated as damage, unlike the empty file in the next
// test.
TEST_F(LayoutStoreTest, AnEmptyArrayIsAnEmptyLayoutAndStaysWhereItIs)
{
    writeFile(support / "layout.json", "[]");
    EXPECT_TRUE(makeStore().loadLayout().empty());
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(files(), std::vector<std::string> {"layout.json"});
    EXPECT_EQ(readFile(support / "layout.json"), "[]");
}

TEST_F(LayoutStoreTest, AnUnusableLayoutIsMovedAsideWithItsBytesAndOneLogLine)
{
    // Some entries are not JSON at all; others parse but have the wrong shape. One bad element
    // condemns the whole file, even next to a good one. The garbage string is given its length of
    // 10 because it contains a zero byte, at which the plain constructor would stop.
    const std::vector<std::string> damaged {
        "null",
        "{}",
        R"({"app":{"_0":"/x/a.desktop"}})",
        std::string("\xff\xfe\x00garbage", 10),
        "",
        R"([{"app":{"_0":"/x/a.desktop"}},{"app")",
        R"([{"app":{"_0":"/x/a.desktop"}},{"app":"/x/bare-string.desktop"}])",
        R"([{}])",
        R"([{"folder":{"_0":{"id":"not-a-uuid","name":"N","apps":[]}}}])",
        R"([{"app":{"_0":"/x/a.desktop"}}] trailing)",
    };
    for (const auto& bytes : damaged) {
        SCOPED_TRACE("file: " + bytes);
        fs::remove_all(support);
        logged.clear();
        writeFile(support / "layout.json", bytes);

        LayoutStore store = makeStore();
        EXPECT_TRUE(store.loadLayout().empty());
        // Built from the fixture's clock, 09:05:07 UTC, with dashes in place of the colons.
        const std::string aside = "layout-unreadable-2025-01-31T09-05-07Z.json";
        EXPECT_EQ(logged, std::vector<std::string> {keptLine + aside});
        EXPECT_EQ(files(), std::vector<std::string> {aside});
        EXPECT_EQ(readFile(support / aside), bytes);

        // The damaged file has left its place, so the same store may save right away without
        // overwriting anything.
        EXPECT_TRUE(store.saveAndWait(sampleLayout()));
        EXPECT_EQ(makeStore().loadLayout(), sampleLayout());
    }
}

// The clock stands still, so the three files want the same name. The first gets it plain, the next
// ones get -2 and -3; without the suffix a later file would replace an earlier one.
TEST_F(LayoutStoreTest, DamagedLayoutsOfTheSameSecondAreAllKept)
{
    for (int i = 1; i <= 3; ++i) {
        writeFile(support / "layout.json", "damaged " + std::to_string(i));
        EXPECT_TRUE(makeStore().loadLayout().empty());
    }
    EXPECT_EQ(logged, (std::vector<std::string> {
                          keptLine + "layout-unreadable-2025-01-31T09-05-07Z.json",
                          keptLine + "layout-unreadable-2025-01-31T09-05-07Z-2.json",
                          keptLine + "layout-unreadable-2025-01-31T09-05-07Z-3.json",
                      }));
    EXPECT_EQ(readFile(support / "layout-unreadable-2025-01-31T09-05-07Z.json"), "damaged 1");
    EXPECT_EQ(readFile(support / "layout-unreadable-2025-01-31T09-05-07Z-2.json"), "damaged 2");
    EXPECT_EQ(readFile(support / "layout-unreadable-2025-01-31T09-05-07Z-3.json"), "damaged 3");
    // Three files for three damaged layouts: layout.json itself is no longer among them.
    EXPECT_EQ(files().size(), 3u);
}

TEST_F(LayoutStoreTest, ALayoutFileThatCannotBeReadIsKeptAsideToo)
{
    // A folder where the file should be: nothing can read it, a save would fail on it.
    writeFile(support / "layout.json" / "inside", "precious");
    LayoutStore store = makeStore();
    EXPECT_TRUE(store.loadLayout().empty());
    EXPECT_EQ(logged, std::vector<std::string> {keptLine + "layout-unreadable-2025-01-31T09-05-07Z.json"});
    // What was inside the folder has to come along to the new name.
    EXPECT_EQ(readFile(support / "layout-unreadable-2025-01-31T09-05-07Z.json" / "inside"), "precious");
    EXPECT_TRUE(store.saveAndWait(sampleLayout()));
    EXPECT_EQ(makeStore().loadLayout(), sampleLayout());
}

TEST_F(LayoutStoreTest, ADamagedLayoutThatCannotBeSetAsideIsNeverOverwritten)
{
    writeFile(support / "layout.json", "precious but damaged");
    // Frozen after the file is written, because an immutable folder takes no new entries and lets
    // none be renamed or removed. That rules out both moving and copying the file aside.
    Immutable frozen(support);
    if (!frozen.active())
        GTEST_SKIP() << "the file system does not allow immutable folders here";

    LayoutStore store = makeStore();
    EXPECT_TRUE(store.loadLayout().empty());
    // Neither moved nor copied: it is kept where it is, and the line says so.
    EXPECT_EQ(logged, std::vector<std::string> {keptLine + "layout.json"});
    EXPECT_FALSE(store.saveAndWait(sampleLayout()));
    EXPECT_EQ(readFile(support / "layout.json"), "precious but damaged");

    frozen.release();
    // Moves the clock from 09:05:07 to 09:06:07. The later file name shows that the time is taken
    // when the file is set aside, not when it was first found damaged.
    now += std::chrono::seconds {60};
    // No load comes before this save: the save itself tries again to set the file aside, and
    // writes once that has worked.
    EXPECT_TRUE(store.saveAndWait(sampleLayout()));
    EXPECT_EQ(logged.back(), keptLine + "layout-unreadable-2025-01-31T09-06-07Z.json");
    EXPECT_EQ(readFile(support / "layout-unreadable-2025-01-31T09-06-07Z.json"), "precious but damaged");
    EXPECT_EQ(makeStore().loadLayout(), sampleLayout());
}

TEST_F(LayoutStoreTest, ADamagedLayoutThatCannotBeMovedIsCopiedAside)
{
    writeFile(support / "layout.json", "damaged");
    // Here the file is frozen and not its folder: it cannot be renamed, but a new file can be
    // created beside it, so a copy is possible.
    Immutable frozen(support / "layout.json");
    if (!frozen.active())
        GTEST_SKIP() << "the file system does not allow immutable files here";

    LayoutStore store = makeStore();
    EXPECT_TRUE(store.loadLayout().empty());
    EXPECT_EQ(logged, std::vector<std::string> {keptLine + "layout-unreadable-2025-01-31T09-05-07Z.json"});
    EXPECT_EQ(readFile(support / "layout-unreadable-2025-01-31T09-05-07Z.json"), "damaged");
    // The original stays where it was, next to its copy.
    EXPECT_EQ(readFile(support / "layout.json"), "damaged");
}

TEST_F(LayoutStoreTest, AFailedSaveKeepsThePreviousFile)
{
    LayoutStore store = makeStore();
    ASSERT_TRUE(store.saveAndWait(sampleLayout()));
    const auto before = readFile(support / "layout.json");

    Layout large;
    for (int i = 0; i < 2000; ++i)
        large.push_back(LaunchItem::app("/usr/share/applications/app" + std::to_string(i) + ".desktop"));
    {
        // The limit leaves room for the old content plus 100 bytes. The large layout has 2000
        // paths of at least 36 characters, over 72,000 bytes, so its write fails. The block lifts
        // the limit again before the remaining checks.
        const FileSizeLimit limit(before->size() + 100);
        EXPECT_FALSE(store.saveAndWait(large));
    }
    // Text that is not UTF-8 cannot be written as JSON at all.
    EXPECT_FALSE(store.saveAndWait({LaunchItem::app("/x/\xff\xfe.desktop")}));

    EXPECT_EQ(readFile(support / "layout.json"), before);
    // Neither failure may leave a partly written file lying beside the good one.
    EXPECT_EQ(files(), std::vector<std::string> {"layout.json"});
    EXPECT_EQ(makeStore().loadLayout(), sampleLayout());
}

TEST_F(LayoutStoreTest, ASupportFolderThatCannotExistLosesNothing)
{
    // A regular file takes the place of the parent folder, so the support folder cannot be created
    // below it. Saves must report false, loads must come back empty, and the file in the way must
    // stay as it is.
    writeFile(dir / "data", "a regular file where the data folder belongs");
    LayoutStore store = makeStore();
    EXPECT_FALSE(store.saveAndWait(sampleLayout()));
    EXPECT_TRUE(store.loadLayout().empty());
    EXPECT_TRUE(store.loadMissingApps().empty());
    EXPECT_FALSE(store.saveMissingAppsAndWait({{"/x/a.desktop", {std::nullopt, 1, now}}}));
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(readFile(dir / "data"), "a regular file where the data folder belongs");
}

TEST_F(LayoutStoreTest, DemoModeNeverTouchesTheNormalFiles)
{
    const std::string normalLayout = R"([{"app":{"_0":"/x/normal.desktop"}}])";
    const std::string normalMemory = R"({"/x/gone.desktop":{"index":2,"since":1.5}})";
    writeFile(support / "layout.json", normalLayout);
    writeFile(support / "missing-apps.json", normalMemory);

    LayoutStore demo = makeStore(LayoutStore::Mode::demo);
    EXPECT_EQ(demo.layoutPath(), (support / "layout-demo.json").string());
    EXPECT_EQ(demo.missingAppsPath(), (support / "missing-apps-demo.json").string());
    // Empty although both normal files have content, so demo mode does not fall back to them.
    EXPECT_TRUE(demo.loadLayout().empty());
    EXPECT_TRUE(demo.loadMissingApps().empty());
    ASSERT_TRUE(demo.saveAndWait(sampleLayout()));
    ASSERT_TRUE(demo.saveMissingAppsAndWait({{"/x/a.desktop", {std::nullopt, 1, now}}}));
    EXPECT_EQ(makeStore(LayoutStore::Mode::demo).loadLayout(), sampleLayout());
    EXPECT_EQ(demo.loadMissingApps().size(), 1u);
    // Saving an empty set removes the demo file: it held one entry just before, and the listing at
    // the end no longer shows it.
    ASSERT_TRUE(demo.saveMissingAppsAndWait({}));

    // A damaged demo layout is set aside with the same name and the same line.
    writeFile(support / "layout-demo.json", "null");
    EXPECT_TRUE(makeStore(LayoutStore::Mode::demo).loadLayout().empty());
    EXPECT_EQ(logged, std::vector<std::string> {keptLine + "layout-unreadable-2025-01-31T09-05-07Z.json"});
    EXPECT_EQ(readFile(support / "layout-unreadable-2025-01-31T09-05-07Z.json"), "null");

    // Compared byte for byte after demo mode has loaded, saved and set a file aside in the same
    // folder.
    EXPECT_EQ(readFile(support / "layout.json"), normalLayout);
    EXPECT_EQ(readFile(support / "missing-apps.json"), normalMemory);
    EXPECT_EQ(files(), (std::vector<std::string> {"layout-unreadable-2025-01-31T09-05-07Z.json", "layout.json",
                                                  "missing-apps.json"}));
}
