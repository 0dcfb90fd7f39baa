// The file chosen for an import is read only when it is a regular file of a size a
// layout document can have: a FIFO would hang the launcher, a huge file exhaust memory.
#include "model/LauncherModel.h"

#include "core/localization/LocalizationTestSupport.h"
#include "localization/L.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const std::string notRegular = "The chosen item is not a regular file.";
const std::string tooLarge = "The file is larger than 16 MB.";

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file of `size` bytes that takes no room on the disk.
void sparseFile(const fs::path& path, std::uintmax_t size)
{
    writeFile(path, "");
    // Growing a file this way makes the added part read as zero bytes, which is why the file at
    // the cap is expected to read as a string of zeros.
    fs::resize_file(path, size);
}

class LayoutDocumentFile : public ::testing::Test {
protected:
    void SetUp() override { L::setLanguage(AppLanguage::en); }
    // Constructed before SetUp chooses English and destroyed after the test body, so it encloses
    // the language changes made in a test.
    localization_test::ScopedTableLanguage restoreLanguage;
    TempDir dir;
};

} // namespace

TEST_F(LayoutDocumentFile, OnlyARegularFileOfAtMostSixteenMebibytesIsRead)
{
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
        std::string expected; // the bytes, or the failure's description
        bool read;
    };
    const std::uintmax_t cap = LauncherModel::maxLayoutDocumentSize;
    // The cases and the "16 MB" in the English text both rest on this value, so a changed cap
    // stops the test here.
    ASSERT_EQ(cap, 16u * 1024 * 1024);
    // Size alone cannot decide: a FIFO and /dev/zero report no length, yet reading one waits for a
    // writer and reading the other never ends. Links are followed, so the kind of the target
    // counts and not that of the link.
    const std::vector<Case> cases {
        {"a document", [](const fs::path& p) { writeFile(p, "{\"format\":1}"); }, "{\"format\":1}", true},
        {"exactly the cap", [&](const fs::path& p) { sparseFile(p, cap); }, std::string(cap, '\0'), true},
        {"one byte over the cap", [&](const fs::path& p) { sparseFile(p, cap + 1); }, tooLarge, false},
        {"a sparse 17 MiB file", [](const fs::path& p) { sparseFile(p, 17u * 1024 * 1024); }, tooLarge, false},
        {"a FIFO with no writer", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, notRegular,
         false},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, notRegular, false},
        {"a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, notRegular, false},
        {"a link to a FIFO",
         [&](const fs::path& p) {
             ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
             fs::create_symlink(dir / "pipe", p);
         },
         notRegular, false},
        {"nothing", [](const fs::path&) {}, std::strerror(ENOENT), false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const fs::path path = dir / ("chosen" + std::to_string(i));
        // mkfifo fails when the name exists, so a pipe from an earlier case must go first.
        // Removing a file that is not there is no error.
        fs::remove(dir / "pipe");
        c.make(path);
        const auto bytes = LauncherModel::readLayoutDocument(path.string());
        ASSERT_EQ(bytes.hasValue(), c.read) << (bytes ? "" : bytes.error().description);
        // The contents are compared inside EXPECT_TRUE, so that a mismatch does not print 16 MiB
        // of bytes.
        if (c.read)
            EXPECT_TRUE(*bytes == c.expected);
        else
            EXPECT_EQ(bytes.error().description, c.expected);
    }
}

TEST_F(LayoutDocumentFile, TheRefusalsAreInTheCurrentLanguage)
{
    const fs::path pipe = dir / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const fs::path huge = dir / "huge.json";
    sparseFile(huge, 17u * 1024 * 1024);
    // Both files are made before the switch, and the refusals are worded when the file is read, so
    // they come out in German.
    L::setLanguage(AppLanguage::de);
    EXPECT_EQ(LauncherModel::readLayoutDocument(pipe.string()).error().description, L::importNotRegularFile());
    EXPECT_EQ(LauncherModel::readLayoutDocument(huge.string()).error().description, L::importFileTooLarge());
    // Differing from the English constants shows that German has texts of its own for both
    // refusals.
    EXPECT_NE(L::importNotRegularFile(), notRegular);
    EXPECT_NE(L::importFileTooLarge(), tooLarge);
}
