// Icon pictures kept between runs: found only for the same file, unchanged, at the same
// size; a damaged file gives nothing; what is written is the user's only and bounded.
#include "catalog/IconPictureStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sys/stat.h>
#include <utime.h>

namespace {

namespace fs = std::filesystem;

// Gives each test its own folder with one icon and one desktop entry that names it. Nothing here
// creates the folders above storePath, so the first save succeeds only if the store makes them.
class IconPictureStoreTest : public ::testing::Test {
protected:
    IconPictureStoreTest()
    {
        writeIcon("<svg>first</svg>");
        std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=App\nIcon=app\n";
    }

    // Replaces the whole text. The temporary stream closes at the end of the statement, so the
    // file is complete before a stamp is taken of it.
    void writeIcon(const std::string& text) { std::ofstream(icon) << text; }

    // Stamps are read from disk at the time of the call, so a picture built after a file changed
    // carries the new stamp. Both files must exist, as the stamps are dereferenced directly. The
    // height is one less than the width to keep the two apart: edge 96 gives 96 × 95 × 4 = 36480
    // bytes.
    IconPicture pictureOf(const std::string& file, int edge, char fill = 'x', std::string forEntry = {}) const
    {
        return IconPicture {.source = *IconFileStamp::of(file),
                            .entry = *IconFileStamp::of(forEntry.empty() ? entry : forEntry),
                            .theme = "Papirus",
                            .edge = edge,
                            .width = edge,
                            .height = edge - 1,
                            .pixels = std::string(static_cast<std::size_t>(edge * (edge - 1) * 4), fill)};
    }

    // Stores one picture of the icon at 96 pixels as a run would, then starts "again".
    IconPictureStore storedOnce()
    {
        IconPictureStore first(storePath);
        // The result is left unchecked: the first call in a test finds no file, while a later one
        // in a loop finds what the previous case saved.
        first.load();
        first.add(pictureOf(icon, 96));
        EXPECT_TRUE(first.saveIfChanged());
        IconPictureStore again(storePath);
        EXPECT_TRUE(again.load());
        return again;
    }

    // Declared before the paths because their initialisers use it, and members are initialised in
    // the order of declaration.
    TempDir home;
    std::string icon = (home / "app.svg").string();
    std::string entry = (home / "app.desktop").string();
    std::string storePath = (home / "cache" / "Tilewarden" / "icon-pictures").string();
};

TEST_F(IconPictureStoreTest, APictureComesBackForTheSameFileAtTheSameSize)
{
    IconPictureStore store = storedOnce();
    const IconPicture* found = store.find(*IconFileStamp::of(icon), 96);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, pictureOf(icon, 96));
    EXPECT_EQ(store.find(*IconFileStamp::of(icon), 48), nullptr) << "another size";
}

TEST_F(IconPictureStoreTest, AChangedIconFileFindsNothing)
{
    const struct Case {
        const char* name;
        std::function<void(const std::string&)> change;
    } cases[] = {
        {"rewritten, other length", [](const std::string& file) { std::ofstream(file) << "<svg>second, longer</svg>"; }},
        {"touched", [](const std::string& file) {
             // Moves only the access and modification times; the bytes and the length stay the
             // same.
             const struct utimbuf later {.actime = 2'000'000'000, .modtime = 2'000'000'000};
             ::utime(file.c_str(), &later);
         }},
        {"replaced by renaming", [](const std::string& file) {
             // Written while the old file still exists, so after the rename the path leads to
             // another inode although text and length are equal.
             std::ofstream(file + ".new") << "<svg>first</svg>";
             fs::rename(file + ".new", file);
         }},
        {"removed", [](const std::string& file) { fs::remove(file); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so this undoes the previous change. It has to come before
        // storedOnce(), which stamps the icon.
        writeIcon("<svg>first</svg>");
        IconPictureStore store = storedOnce();
        c.change(icon);
        const auto stamp = IconFileStamp::of(icon);
        // A removed file may give no stamp at all, which counts as finding nothing and must not be
        // dereferenced.
        EXPECT_TRUE(!stamp || store.find(*stamp, 96) == nullptr);
    }
}

TEST_F(IconPictureStoreTest, AnEntrysPictureIsFoundWithoutTheIconWhileEntryFileAndThemeAreAsTheyWere)
{
    // Each row after the first differs from it in one respect, either in what is asked for or in a
    // file on disk. The lookup is given only the entry's path, so the two icon rows pass only if
    // the store checks the icon recorded with the picture itself.
    const struct Case {
        const char* name;
        std::function<void()> change;
        std::string theme;
        int edge;
        bool found;
    } cases[] = {
        {"all as it was", [] {}, "Papirus", 96, true},
        {"another size", [] {}, "Papirus", 48, false},
        {"another theme", [] {}, "Adwaita", 96, false},
        {"the icon file rewritten", [this] { writeIcon("<svg>second, longer</svg>"); },
         "Papirus", 96, false},
        {"the icon file removed", [this] { fs::remove(icon); }, "Papirus", 96, false},
        {"the entry edited",
         [this] { std::ofstream(entry, std::ios::app) << "Comment=now with a comment\n"; },
         "Papirus", 96, false},
        {"the entry removed", [this] { fs::remove(entry); }, "Papirus", 96, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeIcon("<svg>first</svg>");
        std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=App\nIcon=app\n";
        IconPictureStore store = storedOnce();
        c.change();
        const IconPicture* found = store.findForEntry(entry, c.theme, c.edge);
        EXPECT_EQ(found != nullptr, c.found);
        if (found != nullptr) {
            EXPECT_EQ(*found, pictureOf(icon, 96));
        }
        // This entry has neither a file nor a picture, and must find nothing whatever the case
        // changed.
        EXPECT_EQ(store.findForEntry((home / "other.desktop").string(), c.theme, c.edge), nullptr);
    }
}

TEST_F(IconPictureStoreTest, APictureMadeAfterTheLookUpReplacesTheOneFoundBeforeIt)
{
    // The theme now draws the entry's icon from another file: the run that found the old
    // picture first and then made the right one writes only the right one.
    const std::string themed = (home / "themed.svg").string();
    std::ofstream(themed) << "<svg>from a theme that gained this icon</svg>";
    {
        IconPictureStore store = storedOnce();
        // The lookup has to come before the add: without it the old picture would be left out of
        // the next file merely for being unused.
        ASSERT_NE(store.findForEntry(entry, "Papirus", 96), nullptr);
        // Same entry, theme and size as the stored picture but another source file, so the entry
        // decides what is replaced. The fill 'z' tells it from the stored 'x'.
        store.add(pictureOf(themed, 96, 'z'));
        ASSERT_TRUE(store.saveIfChanged());
    }
    IconPictureStore next(storePath);
    ASSERT_TRUE(next.load());
    const IconPicture* found = next.findForEntry(entry, "Papirus", 96);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->source.path, themed);
    EXPECT_EQ(found->pixels[0], 'z');
    // The old icon file is still there unchanged, so its stamp would match if the picture had been
    // kept.
    EXPECT_EQ(next.find(*IconFileStamp::of(icon), 96), nullptr) << "the old picture is not written again";
}

TEST_F(IconPictureStoreTest, AnEntrysPictureFoundAndThenForgottenIsNotWrittenAgain)
{
    {
        IconPictureStore store = storedOnce();
        ASSERT_NE(store.findForEntry(entry, "Papirus", 96), nullptr);
        store.remove(entry, 96);
        EXPECT_EQ(store.findForEntry(entry, "Papirus", 96), nullptr);
        // Nothing was added in this run; taking a picture out has to be enough to cause a write.
        ASSERT_TRUE(store.saveIfChanged());
    }
    IconPictureStore next(storePath);
    next.load();
    EXPECT_EQ(next.findForEntry(entry, "Papirus", 96), nullptr);
    EXPECT_EQ(next.find(*IconFileStamp::of(icon), 96), nullptr);
}

TEST_F(IconPictureStoreTest, ADamagedOrForeignFileIsIgnoredAndWrittenAnew)
{
    const IconPictureStore good = storedOnce();
    std::string bytes;
    {
        std::ifstream in(storePath, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The offsets follow the file's layout: the version line is 27 bytes long, newline included,
    // and the 8 bytes after it, up to 35, are overwritten with 0xff to give the huge length. Each
    // row starts from the same good bytes, so no damage carries over.
    const std::vector<std::pair<std::string, std::string>> damaged {
        {"cut short", bytes.substr(0, bytes.size() - 10)},
        {"cut in the header", bytes.substr(0, 10)},
        {"another version", "Tilewarden icon pictures 0\n" + bytes.substr(27)},
        {"a huge length", bytes.substr(0, 27) + std::string(8, '\xff') + bytes.substr(35)},
        {"empty", ""},
    };
    for (const auto& [name, content] : damaged) {
        SCOPED_TRACE(name);
        std::ofstream(storePath, std::ios::binary | std::ios::trunc) << content;
        IconPictureStore store(storePath);
        EXPECT_FALSE(store.load());
        // A failed load must leave nothing behind, not even pictures read before the damage was
        // met.
        EXPECT_EQ(store.find(*IconFileStamp::of(icon), 96), nullptr);
        // Rebuilt by the run that found it damaged.
        store.add(pictureOf(icon, 96, 'y'));
        ASSERT_TRUE(store.saveIfChanged());
        IconPictureStore next(storePath);
        ASSERT_TRUE(next.load());
        ASSERT_NE(next.find(*IconFileStamp::of(icon), 96), nullptr);
        // The good file held 'x', so 'y' proves that the picture comes from the rebuilt file.
        EXPECT_EQ(next.find(*IconFileStamp::of(icon), 96)->pixels[0], 'y');
    }
}

TEST_F(IconPictureStoreTest, TheFileIsTheUsersOnlyAndHoldsOnlyWhatThisRunUsedWithinItsBound)
{
    writeIcon("<svg>first</svg>");
    const std::string other = (home / "other.svg").string();
    std::ofstream(other) << "<svg>other</svg>";
    // The second picture needs an entry of its own; with the same entry and size it would replace
    // the first.
    const std::string otherEntry = (home / "other.desktop").string();
    std::ofstream(otherEntry) << "[Desktop Entry]\nType=Application\nName=Other\nIcon=other\n";
    {
        IconPictureStore first(storePath);
        first.add(pictureOf(icon, 96));
        first.add(pictureOf(other, 96, 'x', otherEntry));
        ASSERT_TRUE(first.saveIfChanged());
    }
    struct stat file {}, folder {};
    ASSERT_EQ(::stat(storePath.c_str(), &file), 0);
    ASSERT_EQ(::stat((home / "cache" / "Tilewarden").c_str(), &folder), 0);
    // Only the permission bits are compared: read and write for the owner, plus search on the
    // folder, and nothing for group or others.
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    // The next run shows only the first icon: the other's picture is not written again.
    {
        IconPictureStore second(storePath);
        ASSERT_TRUE(second.load());
        // This lookup is what marks the picture as used. Nothing is added afterwards, so the save
        // below must treat dropping the unused picture as a change.
        ASSERT_NE(second.find(*IconFileStamp::of(icon), 96), nullptr);
        ASSERT_TRUE(second.saveIfChanged());
    }
    IconPictureStore third(storePath);
    ASSERT_TRUE(third.load());
    EXPECT_NE(third.find(*IconFileStamp::of(icon), 96), nullptr);
    // The other icon still exists as it was, so finding nothing means that its picture was left
    // out of the file.
    EXPECT_EQ(third.find(*IconFileStamp::of(other), 96), nullptr);

    // Pictures beyond the bound are not kept.
    IconPictureStore big(storePath);
    // Edges alternate between 256 and 257, which makes 261120 and 263168 bytes of pixels, or
    // 52428800 for all 200.
    for (int i = 0; i < 200; ++i) {
        // Without an entry (as for a bundle), so that no picture replaces another.
        IconPicture picture = pictureOf(icon, 256 + i % 2);
        picture.entry = {};
        big.add(std::move(picture));
    }
    ASSERT_TRUE(big.saveIfChanged());
    // Only the upper limit is tested, with 4096 bytes allowed on top of it; how many pictures
    // remain is left open.
    EXPECT_LE(fs::file_size(storePath), IconPictureStore::maxBytes + 4096);
}

} // namespace
