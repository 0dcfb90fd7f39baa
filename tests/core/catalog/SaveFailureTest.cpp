// A write that fails says why: the errno of the failed call travels from the atomic write
// through the stores, and becomes the kind of failure the user is told. The files keep
// what they held.
#include "base/SaveFailure.h"
#include "catalog/AtomicFile.h"
#include "catalog/JsonPreferencesStore.h"
#include "catalog/LayoutStore.h"

#include "core/catalog/StorageTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

using namespace storage_test;
namespace fs = std::filesystem;

namespace {

struct FailureCase {
    const char* what;
    int systemError;
    SaveFailure expected;
};

// Several errno values share one kind, for example a full disk and an exhausted quota. Both an
// errno without a kind of its own and 0, where no system call failed, become other.
const FailureCase failureCases[] = {
    {"no space", ENOSPC, SaveFailure::noSpace},
    {"over quota", EDQUOT, SaveFailure::noSpace},
    {"read-only file system", EROFS, SaveFailure::readOnly},
    {"permission", EACCES, SaveFailure::permission},
    {"not permitted", EPERM, SaveFailure::permission},
    {"I/O error", EIO, SaveFailure::ioError},
    {"something else", EINVAL, SaveFailure::other},
    {"no system call", 0, SaveFailure::other},
};

// A writer that fails with `error` while it is set, and writes for real otherwise.
struct SwitchableWriter {
    // Can be changed between calls, so one store can meet failing and working writes in turn.
    std::optional<int> error;
    atomic_file::WriteResult operator()(const std::string& path, std::string_view bytes) const
    {
        // Asks whether a value is set, not whether it differs from 0: the case without a system
        // call has error 0 and must fail as well.
        if (error)
            return atomic_file::WriteError {{std::strerror(*error)}, *error};
        return atomic_file::write(path, bytes);
    }
};

TEST(SaveFailure, EachErrnoOfAFailedWriteBecomesItsKind)
{
    for (const auto& c : failureCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(saveFailureOf(c.systemError), c.expected);
    }
}

TEST(SaveFailure, TheAtomicWriteKeepsTheErrnoOfTheCallThatFailed)
{
    TempDir dir;
    // The parent folder is absent and the write does not create it, so opening a file there fails
    // with ENOENT.
    EXPECT_EQ(atomic_file::write((dir / "absent" / "layout.json").string(), "[]").error().systemError, ENOENT);
    EXPECT_EQ(atomic_file::write(dir.str(), "[]").error().systemError, 0); // a folder: no call failed
    // Written before the limit is in force, since even these three bytes exceed it.
    writeFile(dir / "layout.json", "old");
    {
        const FileSizeLimit limit(2);
        const auto written = atomic_file::write((dir / "layout.json").string(), "too long for the limit");
        ASSERT_FALSE(written);
        // The 22 characters do not fit into a limit of 2. Reaching a file size limit is reported
        // as the same kind as a full disk.
        EXPECT_EQ(saveFailureOf(written.error().systemError), SaveFailure::noSpace);
    }
    EXPECT_EQ(readFile(dir / "layout.json"), "old");
}

TEST(SaveFailure, TheLayoutStoreReportsEachReasonAndKeepsBothFiles)
{
    for (const auto& c : failureCases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        SwitchableWriter writer;
        bool memoryFails = false;
        int removals = 0;
        // The callbacks hold references to the locals above. Those are declared before the store
        // and so outlive it.
        LayoutStore store({
            .supportDirectory = dir.str(),
            .log = [](const std::string&) { },
            .writeFile =
                [&](const std::string& path, std::string_view bytes) {
                    // Fails only for the memory file, so the layout can be saved while its memory
                    // cannot.
                    if (memoryFails && path.ends_with("missing-apps.json"))
                        return SwitchableWriter {c.systemError}(path, bytes);
                    // Goes through the captured writer, so setting its error later affects this
                    // store although it is already built.
                    return writer(path, bytes);
                },
            .removeFile =
                [&](const std::string&) -> atomic_file::WriteResult {
                // Removal is refused on each call; the counter shows whether the store tried at
                // all.
                ++removals;
                return atomic_file::WriteError {{"refused"}, c.systemError};
            },
        });
        // Both files get real contents first, so the later checks can tell an untouched file from
        // one that was never written.
        ASSERT_TRUE(store.saveAndWait({LaunchItem::app("/apps/a.desktop")}));
        ASSERT_TRUE(store.saveMissingAppsAndWait({{"/apps/gone.desktop", {std::nullopt, 1, Timestamp {}}}}));
        const auto layoutBefore = readFile(store.layoutPath());
        const auto memoryBefore = readFile(store.missingAppsPath());

        // The layout fails; the memory that goes with it is then not even tried, and says
        // the layout's reason.
        writer.error = c.systemError;
        const auto saved = store.saveAndWait({LaunchItem::app("/apps/b.desktop")});
        const auto memorySaved = store.saveMissingAppsAndWait({{"/apps/other.desktop", {std::nullopt, 2, Timestamp {}}}});
        // An empty memory would normally delete its file. After the failed layout this must not be
        // tried either, which the removal count of 0 confirms.
        const auto memoryRemoved = store.saveMissingAppsAndWait({});

        ASSERT_FALSE(saved);
        EXPECT_EQ(saveFailureOf(saved.error().systemError), c.expected);
        ASSERT_FALSE(memorySaved);
        EXPECT_EQ(saveFailureOf(memorySaved.error().systemError), c.expected);
        ASSERT_FALSE(memoryRemoved);
        EXPECT_EQ(saveFailureOf(memoryRemoved.error().systemError), c.expected);
        EXPECT_EQ(removals, 0);
        EXPECT_EQ(readFile(store.layoutPath()), layoutBefore);
        EXPECT_EQ(readFile(store.missingAppsPath()), memoryBefore);

        // The layout saved, the memory's own failures say their own reason.
        writer.error.reset();
        memoryFails = true;
        // A successful layout save ends the earlier refusal, so the memory is attempted again and
        // can fail on its own account.
        ASSERT_TRUE(store.saveAndWait({LaunchItem::app("/apps/b.desktop")}));
        const auto ownMemoryFailure = store.saveMissingAppsAndWait({{"/apps/other.desktop", {std::nullopt, 2, Timestamp {}}}});
        // This time the removal does reach the callback and is refused there: the count goes from
        // 0 to 1 and the file stays.
        const auto ownRemovalFailure = store.saveMissingAppsAndWait({});
        ASSERT_FALSE(ownMemoryFailure);
        EXPECT_EQ(saveFailureOf(ownMemoryFailure.error().systemError), c.expected);
        ASSERT_FALSE(ownRemovalFailure);
        EXPECT_EQ(saveFailureOf(ownRemovalFailure.error().systemError), c.expected);
        EXPECT_EQ(removals, 1);
        EXPECT_EQ(readFile(store.missingAppsPath()), memoryBefore);
    }
}

TEST(SaveFailure, ThePreferencesTellTheirObserversAndSaveAgainWhenAsked)
{
    for (const auto& c : failureCases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const auto path = dir / "preferences.json";
        // The old value 7 lets the checks tell what is on disk from the 9 held in memory.
        writeFile(path, "{\"columns\": 7}\n");
        SwitchableWriter writer {c.systemError};
        JsonPreferencesStore preferences(path.string(), [&](const std::string& p, std::string_view bytes) { return writer(p, bytes); });
        std::vector<std::optional<SaveFailure>> heard;
        const Subscription saves = preferences.observeSaves([&](std::optional<SaveFailure> failure) { heard.push_back(failure); });

        preferences.setInteger("columns", 9);
        preferences.saveAgain(); // the disk is still full
        // The new value counts for this run even though it could not be saved; the file below
        // still has the old one.
        EXPECT_EQ(preferences.integer("columns"), 9);
        EXPECT_EQ(readFile(path), "{\"columns\": 7}\n");

        writer.error.reset();
        preferences.saveAgain();
        preferences.saveAgain(); // nothing is waiting any more: no write

        // The failed set and the failed retry each report the reason, the successful retry reports
        // nullopt, and the last call reports nothing, which makes three entries for four calls.
        const std::vector<std::optional<SaveFailure>> expected {c.expected, c.expected, std::nullopt};
        EXPECT_EQ(heard, expected);
        // A new store with no replaced writer reads the file, so the retry did write the waiting
        // value.
        EXPECT_EQ(JsonPreferencesStore(path.string()).integer("columns"), 9);
    }
}

} // namespace
