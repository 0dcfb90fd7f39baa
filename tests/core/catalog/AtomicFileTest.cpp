/*
 * Checks writing, creating, moving and reading of files against a real folder that each test makes
 * afresh. Besides the contents, several tests compare the full listing of the folder, so a
 * temporary file left behind or a file gone missing shows up. Failures are provoked with real
 * obstacles, such as a size limit, a folder in the way or a pipe.
 */
#include "catalog/AtomicFile.h"

#include "core/catalog/StorageTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace storage_test;
namespace fs = std::filesystem;

namespace {

// The mask drops the file type and keeps the permission bits with setuid, setgid and sticky.
// stat() follows a link, so the mode is the target's.
mode_t modeOf(const fs::path& path)
{
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

} // namespace

TEST(AtomicFile, ANewFileIsPrivateAndAReplacedOneKeepsItsMode)
{
    TempDir dir;
    const auto path = dir / "layout.json";
    ASSERT_TRUE(atomic_file::write(path, "[1]"));
    EXPECT_EQ(readFile(path), "[1]");
    EXPECT_EQ(modeOf(path), 0600u);

    // Differs from the 0600 of a new file, so the check after the second write passes only if the
    // mode was carried over.
    chmod(path.c_str(), 0644);
    ASSERT_TRUE(atomic_file::write(path, "[2]"));
    EXPECT_EQ(readFile(path), "[2]");
    EXPECT_EQ(modeOf(path), 0644u);
    EXPECT_EQ(listing(dir.path()), std::vector<std::string> {"layout.json"});
}

TEST(AtomicFile, ASymbolicLinkStaysAndItsTargetIsReplaced)
{
    TempDir dir;
    writeFile(dir / "dotfiles" / "layout.json", "old");
    fs::create_symlink(dir / "dotfiles" / "layout.json", dir / "layout.json");
    // The link has to be resolved first: a rename onto the link would put a regular file in its
    // place and leave "old" in dotfiles.
    ASSERT_TRUE(atomic_file::write(dir / "layout.json", "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "layout.json"));
    EXPECT_EQ(readFile(dir / "dotfiles" / "layout.json"), "new");
}

TEST(AtomicFile, LeftoversOfKilledWritesToTheSameFileAreRemoved)
{
    TempDir dir;
    // Leftovers are a dot, the target's name, ".tmp-" and six characters, which fits the first
    // two. The others belong to another file, lack the dot or have eight characters, and must
    // survive.
    for (const char* name : {".layout.json.tmp-a1B2c3", ".layout.json.tmp-zzzzzz", ".missing-apps.json.tmp-a1B2c3",
                             "layout.json.tmp-a1B2c3", ".layout.json.tmp-a1B2c3d4"})
        writeFile(dir / name, "partial");
    ASSERT_TRUE(atomic_file::write(dir / "layout.json", "[]"));
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string> {".layout.json.tmp-a1B2c3d4",
                                                               ".missing-apps.json.tmp-a1B2c3", "layout.json",
                                                               "layout.json.tmp-a1B2c3"}));
}

TEST(AtomicFile, AWriteThatFailsHalfwayLeavesTheOldFileAndNoTemporary)
{
    TempDir dir;
    const auto path = dir / "layout.json";
    writeFile(path, "the old layout");
    {
        // Lets the write begin and then fail, as 100000 bytes do not fit into 4096. The block ends
        // the limit's life before the checks that follow.
        const FileSizeLimit limit(4096);
        const auto result = atomic_file::write(path, std::string(100000, 'x'));
        ASSERT_FALSE(result);
        EXPECT_FALSE(result.error().description.empty());
    }
    EXPECT_EQ(readFile(path), "the old layout");
    EXPECT_EQ(listing(dir.path()), std::vector<std::string> {"layout.json"});
}

TEST(AtomicFile, WritesFailWhereNoFileCanBe)
{
    TempDir dir;
    writeFile(dir / "plain", "a regular file");
    // Here the parent is a regular file; in the next line it is absent, and write() does not
    // create it.
    EXPECT_FALSE(atomic_file::write(dir / "plain" / "layout.json", "[]"));
    EXPECT_FALSE(atomic_file::write(dir / "absent" / "layout.json", "[]"));

    // A folder holding the target's name must make the write fail and remain in place, with no
    // temporary beside it.
    fs::create_directory(dir / "layout.json");
    EXPECT_FALSE(atomic_file::write(dir / "layout.json", "[]"));
    EXPECT_TRUE(fs::is_directory(dir / "layout.json"));
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string> {"layout.json", "plain"}));
}

TEST(AtomicFile, CreateAndMoveNeverReplace)
{
    TempDir dir;
    writeFile(dir / "kept.json", "kept");
    writeFile(dir / "other.json", "other");
    EXPECT_FALSE(atomic_file::create(dir / "kept.json", "new"));
    // A refused move leaves the source where it was, so neither content is lost.
    EXPECT_FALSE(atomic_file::move(dir / "other.json", dir / "kept.json"));
    EXPECT_EQ(readFile(dir / "kept.json"), "kept");
    EXPECT_EQ(readFile(dir / "other.json"), "other");

    EXPECT_TRUE(atomic_file::create(dir / "fresh.json", "fresh"));
    EXPECT_TRUE(atomic_file::move(dir / "other.json", dir / "moved.json"));
    EXPECT_EQ(readFile(dir / "fresh.json"), "fresh");
    EXPECT_EQ(readFile(dir / "moved.json"), "other");
    EXPECT_EQ(listing(dir.path()), (std::vector<std::string> {"fresh.json", "kept.json", "moved.json"}));
}

TEST(AtomicFile, ReadGivesTheExactBytesOfRegularFilesOnly)
{
    TempDir dir;
    // The length is given because the literal contains a zero byte, at which the string would
    // otherwise end: a, zero, b, 0xff and newline make 5.
    const std::string bytes("a\0b\xff\n", 5);
    writeFile(dir / "binary", bytes);
    EXPECT_EQ(atomic_file::read(dir / "binary"), bytes);
    writeFile(dir / "empty", "");
    // An empty file is a successful read of nothing, distinct from the failures below.
    EXPECT_EQ(atomic_file::read(dir / "empty"), "");
    const std::string large(300000, 'q');
    writeFile(dir / "large", large);
    EXPECT_EQ(atomic_file::read(dir / "large"), large);

    EXPECT_FALSE(atomic_file::read(dir / "absent"));
    EXPECT_FALSE(atomic_file::read(dir.str()));
    // The pipe has no writer, so an ordinary blocking open for reading would wait forever.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(atomic_file::read(dir / "fifo")); // and does not hang
}
