// Desktop entries written by anyone: the scan lists what it can show, skips the rest,
// never runs anything and always finishes.
#include "catalog/AppScanner.h"
#include "catalog/DesktopEntryReader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Creates the missing parent folders first, since opening an ofstream does not. Binary mode and
// inserting a std::string by its size put each byte on disk as given, NULs and invalid UTF-8
// included. The stream is a temporary, so the file is closed when the statement ends and a
// following scan reads it whole.
void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Joins the values without escaping, so a test can plant odd bytes in them; `extra` lands after
// Exec and has to bring its own line ends. The default program `true` is one GIO can find, so
// entry("") is skipped for its empty name and not for its Exec.
std::string entry(const std::string& name, const std::string& exec = "true", const std::string& extra = "")
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + extra;
}

// Tests write entries below `root`, then call scan() or names(), which walk the disk anew on each
// call and keep no result between calls.
class HostileDesktopEntries : public ::testing::Test {
protected:
    std::vector<AppInfo> scan() const { return AppScanner::scan({root.string()}, DesktopEntryReader {}); }
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& app : scan())
            found.push_back(app.name);
        return found;
    }

    TempDir home;
    // Built from `home`, so it has to stay declared after it: members are initialised in
    // declaration order.
    const fs::path root = home / "applications";
};

TEST_F(HostileDesktopEntries, ShellMetacharactersInExecAreListedAndNothingRuns)
{
    // A touch command below that ran would create this file, so its absence after the scan shows
    // that none did. It lies beside the scanned folder, not in it.
    const std::string marker = (home / "ran").string();
    const std::vector<std::string> execs {
        "sh -c 'touch " + marker + "'",
        "true; touch " + marker,
        "true && touch " + marker + " | cat",
        "$(touch " + marker + ")",
        "`touch " + marker + "`",
        "true > " + marker,
        "\"unbalanced quote",
        "env X=$(id) %U %F %i %c %k touch " + marker,
    };
    // The index becomes the file name, so the checks further down depend on the order of `execs`:
    // app2 is the `&&` line, app5 the redirection, app6 the unbalanced quote. A line inserted in
    // the middle shifts them.
    for (std::size_t i = 0; i < execs.size(); ++i)
        writeFile(root / ("app" + std::to_string(i) + ".desktop"), entry("App " + std::to_string(i), execs[i]));
    // TryExec is looked up on the PATH, never executed.
    writeFile(root / "tryexec.desktop", entry("TryExec", "true", "TryExec=sh -c 'touch " + marker + "'\n"));

    const auto apps = scan();
    EXPECT_FALSE(fs::exists(marker));
    // GIO refuses Exec lines it cannot split as a shell would (quotes, substitutions)
    // and programs it cannot find ("true;"); the others are listed like any entry, to
    // be run as one program with arguments.
    const auto listed = [&](const std::string& file) {
        return std::any_of(apps.begin(), apps.end(), [&](const AppInfo& app) { return app.path == (root / file).string(); });
    };
    EXPECT_TRUE(listed("app0.desktop"));
    EXPECT_TRUE(listed("app2.desktop"));
    EXPECT_TRUE(listed("app5.desktop"));
    EXPECT_FALSE(listed("app6.desktop"));
    EXPECT_FALSE(listed("tryexec.desktop"));
}

TEST_F(HostileDesktopEntries, MissingHugeAndBrokenFieldsAreShownOrSkippedWhole)
{
    const std::string hugeName(1 << 20, 'N');
    enum Listed { no, yes, either };
    struct Case {
        std::string file;
        std::string content;
        Listed listed;
    };
    // The binary case passes its length because it starts with a NUL: 3 bytes, the 15 of the group
    // header, a NUL and a newline make 20. Without the length the string would be empty and repeat
    // the case before it.
    const std::vector<Case> cases {
        {"huge-name.desktop", entry(hugeName), yes},
        {"huge-exec.desktop", entry("Huge Exec", "true " + std::string(1 << 20, 'x')), yes},
        {"huge-line-of-keys.desktop", entry("Many Keys", "true", std::string(1 << 20, 'K') + "=1\n"), yes},
        {"no-name.desktop", "[Desktop Entry]\nType=Application\nExec=true\n", no},
        {"empty-name.desktop", entry(""), no},
        {"no-group.desktop", "Type=Application\nName=No Group\nExec=true\n", no},
        {"empty.desktop", "", no},
        {"binary.desktop", std::string("\0\xff\xfe[Desktop Entry]\0\n", 20), no},
        {"not-an-app.desktop", "[Desktop Entry]\nType=Link\nName=Link\nURL=file:///etc/passwd\n", no},
        {"bad-utf8-name.desktop", entry("Bad \xff\xfe Name"), no},
        // GIO's business; whatever it decides, no NUL reaches a name.
        {"nul-in-name.desktop", std::string("[Desktop Entry]\nType=Application\nName=A\0B\nExec=true\n", 49), either},
    };
    for (const auto& c : cases)
        writeFile(root / c.file, c.content);

    // One scan covers all the cases, so a broken file that ended the walk early could also cost
    // valid entries their place.
    const auto apps = scan();
    for (const auto& c : cases) {
        const bool listed = std::any_of(apps.begin(), apps.end(),
                                        [&](const AppInfo& app) { return app.path == (root / c.file).string(); });
        if (c.listed != either) {
            EXPECT_EQ(listed, c.listed == yes) << c.file;
        }
    }
    for (const auto& app : apps)
        EXPECT_EQ(app.name.find('\0'), std::string::npos) << app.path;
    // The ASSERT ends the test if the entry is missing, because the line after it dereferences the
    // iterator. The comparison then shows that a name of 1,048,576 bytes arrives uncut.
    const auto huge = std::find_if(apps.begin(), apps.end(), [](const AppInfo& app) { return app.path.ends_with("/huge-name.desktop"); });
    ASSERT_NE(huge, apps.end());
    EXPECT_EQ(huge->name, hugeName);
}

TEST_F(HostileDesktopEntries, FileAndFolderNamesThatAreNotUtf8AreSkipped)
{
    // `\xc3(` is the first byte of a two-byte sequence without its second, and `\xc0\xaf` is an
    // overlong spelling of `/`, which UTF-8 forbids. inside.desktop has a valid name of its own
    // and is skipped for its folder's.
    writeFile(root / "good.desktop", entry("Good"));
    writeFile(root / "bad-\xff\xfe.desktop", entry("Bad File Name"));
    writeFile(root / "folder-\xc3(" / "inside.desktop", entry("Inside Bad Folder"));
    writeFile(root / "overlong-\xc0\xaf.desktop", entry("Overlong Slash"));

    EXPECT_EQ(names(), std::vector<std::string> {"Good"});
}

TEST_F(HostileDesktopEntries, LinkLoopsEndTheWalkAndEachEntryCountsOnce)
{
    writeFile(root / "real" / "app.desktop", entry("App"));
    // Relative targets resolve from the folder that holds the link, so `self` leads back to `real`
    // and `up` to `root`: a walk that followed them without noticing repeats would keep going
    // round.
    fs::create_directory_symlink(".", root / "real" / "self");
    fs::create_directory_symlink("..", root / "real" / "up");
    fs::create_directory_symlink(root / "real", root / "again");
    fs::create_symlink("loop-b.desktop", root / "loop-a.desktop");
    fs::create_symlink("loop-a.desktop", root / "loop-b.desktop");
    fs::create_symlink("self.desktop", root / "self.desktop");
    fs::create_symlink("nowhere/missing.desktop", root / "dangling.desktop");
    // Ends in .desktop but leads to a folder, so the suffix alone must not make it an entry.
    fs::create_symlink("real", root / "folder-link.desktop");
    // One more route to app.desktop, like those through `again`, `self` and `up`. The result is
    // expected once, under the path that passes through no link below `root`.
    fs::create_symlink("real/app.desktop", root / "zz-link.desktop");

    const auto apps = scan();
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0].path, (root / "real" / "app.desktop").string());
}

TEST_F(HostileDesktopEntries, FiftyThousandEntriesAreAllListed)
{
    constexpr int count = 50'000;
    // Every file has the same content, and each of the 50 folders holds app0 to app999. The total
    // of 50 × 1,000 is reached only if neither equal names nor equal file names in different
    // folders are merged.
    const std::string content = entry("Application");
    for (int folder = 0; folder < 50; ++folder) {
        const fs::path dir = root / ("vendor" + std::to_string(folder));
        fs::create_directories(dir);
        for (int i = 0; i < count / 50; ++i)
            std::ofstream(dir / ("app" + std::to_string(i) + ".desktop"), std::ios::binary) << content;
    }

    const auto apps = scan();
    EXPECT_EQ(apps.size(), static_cast<std::size_t>(count));
}

} // namespace
