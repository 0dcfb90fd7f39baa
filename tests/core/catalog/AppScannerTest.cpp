/*
 * Builds small trees of real files in a temporary home, scans them and compares the result with an
 * expected listing. A test names its files in the fixture's short notation, build() makes them
 * below m_root, a scan walks the roots with a desktop-entry or a bundle reader, and describe()
 * turns the result back into short paths, so expectations do not depend on where the home lies.
 * Trees, file times and environment variables must be in place before the scan that is to see
 * them. Checks that depend on state fixed once per process run in a child process and report
 * through its exit code.
 */
#include "catalog/AppScanner.h"
#include "catalog/BundleReader.h"
#include "catalog/DesktopEntryReader.h"
#include "support/CaseName.h"
#include "support/ScanHome.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Makes missing parent folders first, so a tree can be given in any order. The stream is a
// temporary that closes at the end of its statement, so the contents are on file before the caller
// sets dates or scans.
void writeFile(const fs::path& path, const std::string& contents)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

std::string plistWithIdentifier(const std::string& identifier, bool binary)
{
    plist_t dict = plist_new_dict();
    // The dictionary takes over the string node, so the single plist_free() below releases both.
    plist_dict_set_item(dict, "CFBundleIdentifier", plist_new_string(identifier.c_str()));
    char* data = nullptr;
    uint32_t length = 0;
    if (binary)
        plist_to_bin(dict, &data, &length);
    else
        plist_to_xml(dict, &data, &length);
    // Copied by length, because a binary plist contains zero bytes, and copied before the buffer
    // is released.
    std::string text(data, length);
    // The buffer comes from libplist and goes back through the release function that matches its
    // format.
    binary ? plist_to_bin_free(data) : plist_to_xml_free(data);
    plist_free(dict);
    return text;
}

// Sets access and modification time alike. The flag 0 makes utimensat() follow a symbolic link, so
// the date lands on the target. A failed assertion leaves this helper but not the calling test.
void setModified(const fs::path& path, std::time_t seconds, long nanoseconds)
{
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Casts to the tick of Timestamp itself. If that tick were microseconds, 123456789 ns would become
// 123456 us, so expected dates carry no more precision than the type can hold.
Timestamp timestampOf(std::time_t seconds, long nanoseconds)
{
    return Timestamp(std::chrono::duration_cast<Timestamp::duration>(
        std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds)));
}

// A temporary home with three desktop-entry roots and three bundle roots. Trees are
// written in a small notation; each string is one thing to make:
//   "s/a/b.desktop|NoDisplay=true"  a desktop entry (Name is the file's stem) with extra
//                                   or replaced keys; "|!TEXT" gives the whole file
//   "r1/Foo.app|xml:com.x"          a bundle with an XML ("bin:" binary) Info.plist;
//                                   "|garbage" a broken one, no "|" no Info.plist
//   "s/x -> t/y"                     a symbolic link;  "fifo s/x"  a named pipe
//   "s/dir/"                         a folder;  anything else  a file of junk
// Prefixes: u = $XDG_DATA_HOME/applications, s and t = the two $XDG_DATA_DIRS roots,
// r1..r3 = bundle roots.
class AppScannerTest : public testing::Test {
protected:
    // A failed assertion here keeps the test body from running. With an empty m_root, expand()
    // would give relative paths and the tree would be built in the working directory.
    void SetUp() override
    {
        m_root = makeScanHome(m_env, "scan");
        ASSERT_FALSE(m_root.empty());
    }

    void TearDown() override { removeTree(); }

    void removeTree()
    {
        // Both calls report into an error code that is dropped, as the throwing overloads would
        // raise an exception out of TearDown() when the tree is already gone.
        std::error_code ignored;
        fs::permissions(m_root, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_root, ignored);
    }

    // Turns "s/a/b.desktop" into m_root/sys/applications/a/b.desktop by replacing the part before
    // the first slash. A bare "s" gives the root itself, and an unknown prefix makes at() throw
    // std::out_of_range.
    fs::path expand(const std::string& shortPath) const
    {
        static const std::map<std::string, std::string> prefixes {
            {"u", "data/applications"}, {"s", "sys/applications"}, {"t", "sys2/applications"},
            {"r1", "r1"},               {"r2", "r2"},               {"r3", "r3"}};
        const std::size_t slash = shortPath.find('/');
        const std::string head = shortPath.substr(0, slash);
        const fs::path base = m_root / prefixes.at(head);
        // A trailing slash survives, so "s/dir/" still ends in one.
        return slash == std::string::npos ? base : base / shortPath.substr(slash + 1);
    }

    // The inverse of expand(). A path below none of the roots comes back unchanged and so stands
    // out in a failed comparison.
    std::string shorten(const std::string& path) const
    {
        for (const char* prefix : {"u", "s", "t", "r1", "r2", "r3"}) {
            // The closing slash keeps a root from matching a sibling whose name merely begins the
            // same way: ".../r1/" is no prefix of ".../r10/Foo.app".
            const std::string base = expand(prefix).string() + "/";
            if (path.starts_with(base))
                return std::string(prefix) + "/" + path.substr(base.size());
        }
        return path;
    }

    // Makes the items in the order given. The arrow is looked for first, so "s/x.desktop ->
    // t/y.desktop" becomes a link and not an entry; for the same reason the details of an entry
    // must not contain " -> ".
    void build(const std::vector<std::string>& tree) const
    {
        for (const std::string& item : tree) {
            if (const std::size_t arrow = item.find(" -> "); arrow != std::string::npos) {
                const fs::path link = expand(item.substr(0, arrow));
                fs::create_directories(link.parent_path());
                // The target is an absolute path and need not exist, which is how the trees get
                // broken links and loops. The 4 is the length of " -> ".
                fs::create_directory_symlink(expand(item.substr(arrow + 4)), link);
            } else if (item.starts_with("fifo ")) {
                const fs::path pipe = expand(item.substr(5));
                fs::create_directories(pipe.parent_path());
                ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
            } else {
                // Only the first bar separates path from detail; later ones stay in the detail for
                // desktopEntry() to split. No bar gives an empty optional, which differs from an
                // empty detail.
                const std::size_t bar = item.find('|');
                makeThing(item.substr(0, bar), bar == std::string::npos ? std::optional<std::string>() : item.substr(bar + 1));
            }
        }
    }

    // Picks what to make from the ending of the short path. The slash is tested first, and the
    // match is case-sensitive, so "s/upper.DESKTOP" and "s/backup.desktop.bak" both become junk
    // files. The detail has no effect on folders and junk.
    void makeThing(const std::string& shortPath, const std::optional<std::string>& detail) const
    {
        const fs::path path = expand(shortPath);
        if (shortPath.ends_with("/"))
            fs::create_directories(path);
        else if (shortPath.ends_with(".desktop"))
            writeFile(path, desktopEntry(path.stem().string(), detail.value_or("")));
        else if (shortPath.ends_with(".app"))
            makeBundle(path, detail);
        else
            writeFile(path, "junk\n");
    }

    static std::string desktopEntry(const std::string& stem, const std::string& detail)
    {
        // The rest is written as it stands, which allows files without a group, without a Type or
        // with bytes that are no text.
        if (detail.starts_with("!"))
            return detail.substr(1);
        // Defaults that make an entry listable, kept in a vector so that they are written in this
        // order. With the detail "Type=Link|URL=x" the file gets Type=Link, Name, Exec and then
        // URL=x.
        std::vector<std::pair<std::string, std::string>> keys {{"Type", "Application"}, {"Name", stem}, {"Exec", "true"}};
        std::size_t start = 0;
        while (start < detail.size()) {
            // For the last part find() gives npos and min() cuts it to the size; start then
            // becomes size + 1 and the loop ends.
            const std::size_t end = std::min(detail.find('|', start), detail.size());
            const std::string line = detail.substr(start, end - start);
            // Splits at the first equals sign, so a value may contain more of them, as in
            // "Exec=/usr/bin/env LANG=C true". A part needs at least one: without it, npos + 1
            // wraps to 0 and the whole part becomes key and value alike.
            const std::size_t equals = line.find('=');
            const std::string key = line.substr(0, equals);
            const std::string value = line.substr(equals + 1);
            // A known key is replaced in place, so the file has no duplicate keys and the last of
            // several equal ones in the detail wins. "Name[de]" differs from "Name" and is added
            // beside it.
            auto known = std::find_if(keys.begin(), keys.end(), [&](const auto& pair) { return pair.first == key; });
            if (known != keys.end())
                known->second = value;
            else
                keys.emplace_back(key, value);
            start = end + 1;
        }
        std::string text = "[Desktop Entry]\n";
        for (const auto& [key, value] : keys)
            text += key + "=" + value + "\n";
        return text;
    }

    static void makeBundle(const fs::path& path, const std::optional<std::string>& detail)
    {
        // Made even without a detail, so a bundle lacking an Info.plist still has its usual
        // folder.
        fs::create_directories(path / "Contents");
        if (!detail)
            return;
        const fs::path plist = path / "Contents" / "Info.plist";
        // Without one of the two prefixes the file gets the signature of a binary plist followed
        // by nonsense, so it looks like a plist and fails when parsed. "xml:" with nothing after
        // it gives a valid plist with an empty identifier.
        if (detail->starts_with("xml:"))
            writeFile(plist, plistWithIdentifier(detail->substr(4), false));
        else if (detail->starts_with("bin:"))
            writeFile(plist, plistWithIdentifier(detail->substr(4), true));
        else
            writeFile(plist, "bplist00 \xff\xfe not really");
    }

    // "s/a.desktop:Name,u/b.desktop:Other", in result order.
    std::string describe(const std::vector<AppInfo>& apps) const
    {
        // Keeps the order of the result, so comparing the text checks the sorting as well as the
        // contents. No applications give an empty string.
        std::string text;
        for (const AppInfo& app : apps)
            text += (text.empty() ? "" : ",") + shorten(app.path) + ":" + app.name;
        return text;
    }

    // The order is the precedence: the user's root comes before the two system roots, and an ID
    // found in an earlier root shadows later ones.
    std::vector<std::string> desktopRoots() const { return {expand("u"), expand("s"), expand("t")}; }
    std::vector<std::string> bundleRoots() const { return {expand("r1"), expand("r2"), expand("r3")}; }

    // Passes the roots explicitly, so the result does not depend on the XDG variables or on demo
    // mode, unlike scan() without arguments.
    std::string scanDesktop() const { return describe(AppScanner::scan(desktopRoots(), DesktopEntryReader {})); }

    // Runs a check in a fresh process, for what GIO or isDemo() fix once per process.
    // Call inside EXPECT_EXIT under the "threadsafe" death-test style, which starts the
    // test binary anew; the child cleans up its own tree.
    [[noreturn]] void finishChild(bool passed)
    {
        // Must come before _Exit(), which runs neither destructors nor TearDown() and would leave
        // the child's tree behind.
        removeTree();
        std::_Exit(passed ? 0 : 1);
    }

    // LANGUAGE (unset when empty) and LC_ALL for the scans that follow.
    void useLanguage(const char* language, const char* lcAll)
    {
        // Unset and not set to an empty value, so that the locale in LC_ALL decides.
        if (*language)
            m_env.set("LANGUAGE", language);
        else
            m_env.unset("LANGUAGE");
        m_env.set("LC_ALL", lcAll);
    }

    // Parent of the data, system and bundle roots; expand() builds its paths on it.
    fs::path m_root;
    // SetUp() hands it to makeScanHome(), and tests change further variables through it before
    // they scan.
    ScopedEnvironment m_env;
};

struct TreeCase {
    const char* what;
    // Items in the notation of build(), made in this order.
    std::vector<std::string> tree;
    // The text describe() must give; an empty one means that nothing may be listed.
    const char* expected;
};

// GoogleTest prints a parameter through this operator, so a failure shows the sentence in place of
// the bytes of the struct.
std::ostream& operator<<(std::ostream& out, const TreeCase& treeCase)
{
    return out << treeCase.what;
}

// For an entry reached through a link, the path is the link's and the name comes from the target's
// Name key: "s/a-link.desktop -> s/b.desktop" is listed as "s/a-link.desktop:b".
class DesktopEntryScan : public AppScannerTest, public testing::WithParamInterface<TreeCase> { };

TEST_P(DesktopEntryScan, ListsWhatTheRulesAllow)
{
    build(GetParam().tree);
    EXPECT_EQ(scanDesktop(), GetParam().expected);
}

// Results come root by root and sorted by path within a root. An ID is the path below the root
// with slashes turned into hyphens: "u/kde/foo.desktop" and "s/kde-foo.desktop" share
// kde-foo.desktop, so the first one wins, while "s/other/tilewarden.desktop" has an ID of its own
// and stays listed. An entry that may not be shown still claims its ID, hence the empty results
// for hidden or broken user copies. The item "t" has no slash, so the junk file takes the place of
// the root itself.
INSTANTIATE_TEST_SUITE_P(AppScanner, DesktopEntryScan, testing::Values(
    // The walk.
    TreeCase {"depth three is the limit",
              {"s/top.desktop", "s/a/b/c/deep.desktop", "s/a/b/c/d/deeper.desktop"},
              "s/a/b/c/deep.desktop:deep,s/top.desktop:top"},
    TreeCase {"hidden names are neither listed nor entered",
              {"s/.secret.desktop", "s/.cache/inside.desktop", "s/shown.desktop"},
              "s/shown.desktop:shown"},
    TreeCase {"the extension is exact and never entered",
              {"s/upper.DESKTOP", "s/backup.desktop.bak", "s/folder.desktop/inside.desktop", "s/real.desktop"},
              "s/real.desktop:real"},
    TreeCase {"a link to an entry of a later root is listed once, where first reached",
              {"s/link.desktop -> t/target.desktop", "t/target.desktop"},
              "s/link.desktop:target"},
    TreeCase {"a link and its target in one folder: the first name wins",
              {"s/a-link.desktop -> s/b.desktop", "s/b.desktop"},
              "s/a-link.desktop:b"},
    TreeCase {"loops and broken links end the walk quietly",
              {"s/loop -> s", "s/self.desktop -> s/self.desktop", "s/broken.desktop -> s/missing.desktop",
               "s/ping -> s/pong", "s/pong -> s/ping", "s/ok.desktop"},
              "s/ok.desktop:ok"},
    TreeCase {"a link to a folder is not entered",
              {"s/linked -> t/apps", "t/apps/inner.desktop"},
              "t/apps/inner.desktop:inner"},
    TreeCase {"a missing root and a root that is a file contribute nothing",
              {"t", "s/ok.desktop"},
              "s/ok.desktop:ok"},
    TreeCase {"a named pipe is skipped without blocking",
              {"fifo s/pipe.desktop", "s/ok.desktop"},
              "s/ok.desktop:ok"},
    TreeCase {"paths that are not UTF-8 are skipped",
              {"s/caf\xE9.desktop", "s/bad\xFF/inside.desktop", "s/caf\xC3\xA9.desktop"},
              "s/caf\xC3\xA9.desktop:caf\xC3\xA9"},
    TreeCase {"the own entry is skipped by its ID",
              {"u/tilewarden.desktop", "s/tilewarden.desktop", "s/other/tilewarden.desktop"},
              "s/other/tilewarden.desktop:tilewarden"},
    // XDG precedence: the first file with an ID wins, whatever it says.
    TreeCase {"the user's entry overrides the system's",
              {"u/same.desktop|Name=User", "s/same.desktop|Name=System", "t/same.desktop|Name=Later"},
              "u/same.desktop:User"},
    TreeCase {"data dirs count in their order",
              {"s/same.desktop|Name=First", "t/same.desktop|Name=Second"},
              "s/same.desktop:First"},
    TreeCase {"a Hidden user copy hides the system entry",
              {"u/gone.desktop|Hidden=true", "s/gone.desktop"},
              ""},
    TreeCase {"a NoDisplay user copy hides the system entry",
              {"u/quiet.desktop|NoDisplay=true", "s/quiet.desktop"},
              ""},
    TreeCase {"a broken user copy hides the system entry",
              {"u/broken.desktop|Exec=foo \"bar", "s/broken.desktop"},
              ""},
    TreeCase {"subfolders give prefixed IDs",
              {"u/kde/foo.desktop|Name=Sub", "s/kde-foo.desktop|Name=Flat", "s/kde/bar.desktop|Name=Deep",
               "t/kde-bar.desktop|Name=Shallow"},
              "u/kde/foo.desktop:Sub,s/kde/bar.desktop:Deep"},
    // Entries that must not be shown.
    TreeCase {"NoDisplay", {"s/x.desktop|NoDisplay=true"}, ""},
    TreeCase {"Hidden", {"s/x.desktop|Hidden=true"}, ""},
    TreeCase {"Type Link", {"s/x.desktop|Type=Link|URL=https://example.org"}, ""},
    TreeCase {"Type missing", {"s/x.desktop|![Desktop Entry]\nName=X\nExec=true\n"}, ""},
    TreeCase {"OnlyShowIn another desktop", {"s/x.desktop|OnlyShowIn=NoSuchDesktop;"}, ""},
    TreeCase {"TryExec missing", {"s/x.desktop|TryExec=/nonexistent/program"}, ""},
    TreeCase {"TryExec found", {"s/x.desktop|TryExec=sh"}, "s/x.desktop:x"},
    TreeCase {"unbalanced quote in Exec", {"s/x.desktop|Exec=foo \"bar"}, ""},
    TreeCase {"no group", {"s/x.desktop|!Name=X\n"}, ""},
    TreeCase {"binary junk", {"s/x.desktop|!\xFF\xFE\x01junk"}, ""},
    TreeCase {"empty Name", {"s/x.desktop|Name="}, ""},
    TreeCase {"Name not UTF-8", {"s/x.desktop|Name=Bad\xFF"}, ""},
    TreeCase {"a bad Comment does no harm", {"s/x.desktop|Comment=Bad\xFF"}, "s/x.desktop:x"}),
    caseName<TreeCase>);

// A bundle is named after its path and not after its contents, so a link is listed under the
// link's own name, the reverse of desktop entries.
class BundleScan : public AppScannerTest, public testing::WithParamInterface<TreeCase> { };

TEST_P(BundleScan, ListsWhatTheRulesAllow)
{
    build(GetParam().tree);
    // The reader is told which bundle is its own. The path is the same for each case, whether or
    // not the tree contains that bundle.
    const BundleReader reader((m_root / "r2/Tilewarden.app").string());
    EXPECT_EQ(describe(AppScanner::scan(bundleRoots(), reader)), GetParam().expected);
}

// Bundles compete by identifier, whichever plist format holds it; one that is missing, unreadable
// or empty takes no part, so both Broken.app and both Empty.app stay. "My.app Helper.app" loses
// ".app" twice and becomes "My Helper". "Shouty.APP" does not count as a bundle, so the walk
// enters it like a plain folder and finds Inner.app. A broken link can be listed because the name
// needs nothing from the target.
INSTANTIATE_TEST_SUITE_P(AppScanner, BundleScan, testing::Values(
    TreeCase {"one identifier in XML, then binary: the first is listed",
              {"r1/First.app|xml:com.example.same", "r2/Second.app|bin:com.example.same"},
              "r1/First.app:First"},
    TreeCase {"one identifier in binary, then XML: the first is listed",
              {"r1/First.app|bin:com.example.same", "r2/Second.app|xml:com.example.same"},
              "r1/First.app:First"},
    TreeCase {"different identifiers are both listed",
              {"r1/A.app|xml:com.example.a", "r2/B.app|bin:com.example.b"},
              "r1/A.app:A,r2/B.app:B"},
    TreeCase {"every .app leaves the name",
              {"r1/Plain.app", "r1/Twice.app.app", "r1/My.app Helper.app"},
              "r1/My.app Helper.app:My Helper,r1/Plain.app:Plain,r1/Twice.app.app:Twice"},
    TreeCase {"bundles without an identifier are listed and compete with none",
              {"r1/Bare.app", "r1/Broken.app|garbage", "r1/Empty.app|xml:", "r2/Broken.app|garbage", "r2/Empty.app|bin:"},
              "r1/Bare.app:Bare,r1/Broken.app:Broken,r1/Empty.app:Empty,r2/Broken.app:Broken,r2/Empty.app:Empty"},
    TreeCase {"bundles inside bundles are not found",
              {"r1/Outer.app|xml:com.example.outer", "r1/Outer.app/Contents/Applications/Inner.app|xml:com.example.inner"},
              "r1/Outer.app:Outer"},
    TreeCase {"depth three is the limit",
              {"r1/a/b/c/Deep.app", "r1/a/b/c/d/Deeper.app"},
              "r1/a/b/c/Deep.app:Deep"},
    TreeCase {"the extension is case-sensitive",
              {"r1/Shouty.APP/Inner.app"},
              "r1/Shouty.APP/Inner.app:Inner"},
    TreeCase {"a link to a bundle is listed once, under the link",
              {"r1/Alias.app -> r2/Real.app", "r2/Real.app|xml:com.example.real"},
              "r1/Alias.app:Alias"},
    TreeCase {"the own bundle is skipped, also through a link",
              {"r1/Launcher.app -> r2/Tilewarden.app", "r2/Tilewarden.app|xml:com.example.tilewarden", "r3/Other.app"},
              "r3/Other.app:Other"},
    TreeCase {"hidden bundles are skipped",
              {"r1/.Hidden.app", "r1/Shown.app"},
              "r1/Shown.app:Shown"},
    TreeCase {"a broken link is still an application the user put there",
              {"r1/Gone.app -> r1/missing"},
              "r1/Gone.app:Gone"}),
    caseName<TreeCase>);

TEST_F(AppScannerTest, DatesComeFromTheEntryFileOrTheInfoPlist)
{
    build({"s/plain.desktop", "s/target.desktop", "u/link.desktop -> s/target.desktop",
           "r1/Dated.app|xml:com.example.dated", "r1/Undated.app"});
    // Each file gets a date of its own, so a matching value tells which file it was read from.
    setModified(expand("s/plain.desktop"), 1700000000, 123456789);
    // Expected for u/link.desktop below: the date is that of the target, while the link itself
    // keeps the time of its creation.
    setModified(expand("s/target.desktop"), 1600000000, 0);
    // The bundle's folders keep their creation time, so this date can only come from the
    // Info.plist.
    setModified(expand("r1/Dated.app/Contents/Info.plist"), 1500000000, 5);

    const std::vector<AppInfo> entries = AppScanner::scan(desktopRoots(), DesktopEntryReader {});
    // An assertion and not an expectation, since the lines below index into the result and need
    // exactly these two entries in this order.
    ASSERT_EQ(describe(entries), "u/link.desktop:target,s/plain.desktop:plain");
    EXPECT_EQ(entries[0].modified, timestampOf(1600000000, 0));
    EXPECT_EQ(entries[1].modified, timestampOf(1700000000, 123456789));

    const std::vector<AppInfo> bundles = AppScanner::scan(bundleRoots(), BundleReader {});
    ASSERT_EQ(describe(bundles), "r1/Dated.app:Dated,r1/Undated.app:Undated");
    EXPECT_EQ(bundles[0].modified, timestampOf(1500000000, 5));
    // Without an Info.plist there is no date at all; the folder's own date does not stand in for
    // it.
    EXPECT_EQ(bundles[1].modified, std::nullopt);
}

TEST_F(AppScannerTest, NamesFollowTheLanguageOfTheMoment)
{
    // French exists only as fr_CA, so the "fr_CA:de" row needs an exact match, while "de_CH" and
    // "de_DE" have to fall back to plain de.
    build({"s/files.desktop|Name=Files|Name[de]=Dateien|Name[fr_CA]=Fichiers"});
    // LANGUAGE is a list tried from left to right and counts even where LC_ALL is C. In "it:de_CH"
    // there is no Italian name, so the second language gives Dateien; "ja" matches nothing and
    // leaves the untranslated Name.
    const struct {
        const char* language; // LANGUAGE; empty: unset
        const char* lcAll;
        const char* expected;
    } cases[] = {
        {"", "C", "Files"},
        {"de", "C", "Dateien"},
        {"", "de_DE.UTF-8", "Dateien"},
        {"fr_CA:de", "C", "Fichiers"},
        {"it:de_CH", "C", "Dateien"},
        {"ja", "C", "Files"},
    };
    // The rows share one process and one file, so a name kept from an earlier row would show up as
    // a wrong language here.
    for (const auto& language : cases) {
        useLanguage(language.language, language.lcAll);
        EXPECT_EQ(scanDesktop(), std::string("s/files.desktop:") + language.expected)
            << "LANGUAGE=" << language.language << " LC_ALL=" << language.lcAll;
    }
}

// "name|generic name|keyword,keyword|program" for each application found.
std::string searchWords(const std::vector<AppInfo>& apps)
{
    // Empty fields keep their bars: an application with neither generic name nor keywords reads
    // "Plain|||env".
    std::string text;
    for (const AppInfo& app : apps) {
        std::string keywords;
        for (const std::string& keyword : app.keywords)
            keywords += (keywords.empty() ? "" : ",") + keyword;
        text += (text.empty() ? "" : " / ") + app.name + "|" + app.genericName + "|" + keywords + "|" + app.program;
    }
    return text;
}

TEST_F(AppScannerTest, SearchWordsAreReadInTheLanguageOfTheMoment)
{
    // A program in a folder with a space in its name, which the command line quotes.
    const fs::path program = m_root / "opt tools" / "run-me";
    writeFile(program, "#!/bin/sh\n");
    // Must be executable, because GIO does not load an entry whose Exec program it cannot find as
    // one.
    fs::permissions(program, fs::perms::owner_all);
    // The first two literals join into one item. The program is the file name of the command's
    // first word: "/usr/bin/env LANG=C true" gives env, and the quoted path gives run-me without
    // the quotes or the %U. In ";;one;" the empty keywords are dropped.
    build({"s/console.desktop|Name=Console|GenericName=Terminal|GenericName[de]=Terminal-Emulator"
           "|Keywords=shell;prompt;|Keywords[de]=Befehl;Eingabeaufforderung;|Exec=true --tab",
           "s/plain.desktop|Name=Plain|Exec=/usr/bin/env LANG=C true",
           "s/quoted.desktop|Name=Quoted|Keywords=;;one;|Exec=\"" + program.string() + "\" %U"});
    // Generic name and keywords follow the language separately from the program, which is the same
    // in each row. There is no French text, so "fr" gives the untranslated words.
    const struct {
        const char* language; // LANGUAGE; empty: unset
        const char* lcAll;
        const char* expected;
    } cases[] = {
        {"", "C", "Console|Terminal|shell,prompt|true / Plain|||env / Quoted||one|run-me"},
        {"de", "C", "Console|Terminal-Emulator|Befehl,Eingabeaufforderung|true / Plain|||env / Quoted||one|run-me"},
        {"", "de_DE.UTF-8", "Console|Terminal-Emulator|Befehl,Eingabeaufforderung|true / Plain|||env / Quoted||one|run-me"},
        {"fr", "C", "Console|Terminal|shell,prompt|true / Plain|||env / Quoted||one|run-me"},
    };
    for (const auto& language : cases) {
        useLanguage(language.language, language.lcAll);
        EXPECT_EQ(searchWords(AppScanner::scan(desktopRoots(), DesktopEntryReader {})), language.expected)
            << "LANGUAGE=" << language.language << " LC_ALL=" << language.lcAll;
    }
}

TEST_F(AppScannerTest, AFolderThatCannotBeListedIsSkipped)
{
    build({"s/a/locked/inside.desktop", "s/b/open.desktop", "t/later.desktop"});
    // Root reads any folder: look as an ordinary user would, who may read the rest.
    const bool asRoot = ::geteuid() == 0;
    // The tree belongs to root, so another user depends on the group and other bits, which have to
    // be opened first.
    if (asRoot) {
        // Both sets of bits are needed: seteuid() leaves the group unchanged, so access may be
        // decided by the group bits.
        const fs::perms readable = fs::perms::group_read | fs::perms::others_read;
        const fs::perms enterable = readable | fs::perms::group_exec | fs::perms::others_exec;
        // The iterator below visits what lies inside m_root but not m_root itself.
        fs::permissions(m_root, enterable, fs::perm_options::add);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_root))
            fs::permissions(entry.path(), entry.is_directory() ? enterable : readable, fs::perm_options::add);
    }
    // Comes after the loop, which would otherwise add read and enter rights to this folder again.
    fs::permissions(expand("s/a/locked"), fs::perms::none);
    // Changes the effective user only. The real user stays root, which is what lets seteuid(0)
    // return afterwards.
    if (asRoot && ::seteuid(65534) != 0)
        GTEST_SKIP() << "cannot take an unprivileged user's view";
    // The scan is the one step done with reduced rights. Its result is kept and compared after the
    // switch back, so a mismatch cannot leave the process as the other user.
    const std::string listed = scanDesktop();
    if (asRoot) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    // The walk goes on past the locked folder, both to its sibling "s/b" and to the next root.
    EXPECT_EQ(listed, "s/b/open.desktop:open,t/later.desktop:later");
}

TEST_F(AppScannerTest, RootsFollowTheXdgFoldersAndTheMode)
{
    const std::string data = (m_root / "data").string();
    const std::string sys = (m_root / "sys").string();
    const std::string sys2 = (m_root / "sys2").string();
    using Roots = std::vector<std::string>;
    // The user's folder comes first, then the system folders in the order of XDG_DATA_DIRS, each
    // with "applications" appended. Nothing needs to exist there yet.
    EXPECT_EQ(AppScanner::searchRoots(ScanMode::normal),
              (Roots {data + "/applications", sys + "/applications", sys2 + "/applications"}));
    EXPECT_EQ(AppScanner::searchRoots(ScanMode::demo), (Roots {sys + "/applications", sys2 + "/applications"}));

    // With both variables unset the defaults of the XDG base directory standard apply, and the
    // user's one lies below the test's home folder.
    m_env.unset("XDG_DATA_HOME");
    m_env.unset("XDG_DATA_DIRS");
    EXPECT_EQ(AppScanner::searchRoots(ScanMode::normal),
              (Roots {(m_root / "home/.local/share/applications").string(), "/usr/local/share/applications",
                      "/usr/share/applications"}));
}

TEST_F(AppScannerTest, BundleRootsFollowTheMode)
{
    using Roots = std::vector<std::string>;
    // The home folder is passed in and nothing is read from it, so the fixed paths need not exist
    // on the machine running the test.
    EXPECT_EQ(BundleReader::roots(ScanMode::normal, "/Users/ann"),
              (Roots {"/Applications", "/System/Applications", "/System/Cryptexes/App/System/Applications",
                      "/Users/ann/Applications"}));
    // Demo mode leaves out the places where users install: /Applications and the one in the home
    // folder.
    EXPECT_EQ(BundleReader::roots(ScanMode::demo, "/Users/ann"),
              (Roots {"/System/Applications", "/System/Cryptexes/App/System/Applications"}));
    // The path runs through two bundles, Tw.app and Agent.app, and the outermost is the answer. A
    // helper inside a bundle is thus traced to the application that contains it.
    EXPECT_EQ(BundleReader::enclosingBundle("/Applications/Tw.app/Contents/Helpers/Agent.app/Contents/MacOS/agent"),
              "/Applications/Tw.app");
    EXPECT_EQ(BundleReader::enclosingBundle("/usr/bin/tilewarden"), "");
}

TEST_F(AppScannerTest, ConcurrentScansAgree)
{
    // "s/a.desktop" has the same ID as "u/a.desktop", so the threads must also agree on what is
    // shadowed.
    build({"u/a.desktop", "s/b.desktop", "s/k/c.desktop", "t/d.desktop", "s/a.desktop"});
    const std::string expected = "u/a.desktop:a,s/b.desktop:b,s/k/c.desktop:c,t/d.desktop:d";
    // One string per thread, so they share no result; the worker's is read after join().
    std::string first;
    std::string second;
    std::thread worker([&] { first = scanDesktop(); });
    second = scanDesktop();
    worker.join();
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
}

// isDemo() and GIO's current desktop are fixed once per process, so these run in a
// fresh one.
TEST_F(AppScannerTest, DemoModeIsDecidedOnceAndLeavesOutTheUsersEntries)
{
    // Must be set before EXPECT_EXIT. The child then runs this test again from its start, so it
    // gets a home, a tree and a marker of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    build({"u/mine.desktop", "s/system.desktop"});
    // Has to exist before the first call of isDemo() in the child, because that call settles the
    // mode for the process.
    const fs::path marker = m_root / "data/Tilewarden/.demo";
    writeFile(marker, "");
    // Asks for the mode, removes the marker and only then scans, so the second answer and the
    // listing show that the first decision holds. The exit code is 0 if both answers are true and
    // just the system entry is listed; the text on stderr is there to explain a failure.
    EXPECT_EXIT(
        {
            const bool demo = AppScanner::isDemo();
            fs::remove(marker);
            const std::string listed = describe(AppScanner::scan());
            std::cerr << "demo " << demo << " again " << AppScanner::isDemo() << " listed " << listed;
            finishChild(demo && AppScanner::isDemo() && listed == "s/system.desktop:system");
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(AppScannerTest, WithoutTheMarkerTheUsersEntriesComeFirst)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Both files named mine.desktop have one ID, so "Shadowed" must not appear and the user's copy
    // leads the list.
    build({"u/mine.desktop", "s/system.desktop", "s/mine.desktop|Name=Shadowed"});
    // Uses scan() without arguments, which finds the roots and the mode by itself, and needs a
    // fresh process in which the mode is still undecided.
    EXPECT_EXIT(
        {
            const std::string listed = describe(AppScanner::scan());
            std::cerr << "demo " << AppScanner::isDemo() << " listed " << listed;
            finishChild(!AppScanner::isDemo() && listed == "u/mine.desktop:mine,s/system.desktop:system");
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(AppScannerTest, ShowInFollowsTheCurrentDesktop)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Set before the child's first scan, as GIO keeps the current desktop it first sees. The value
    // is a list separated by colons, and the tested name stands second to show that later names
    // count too.
    m_env.set("XDG_CURRENT_DESKTOP", "Other:TilewardenTest");
    // One entry for each outcome: shown here by OnlyShowIn, barred here by NotShowIn, reserved for
    // another desktop, and unrestricted. The first and the last are expected, sorted by path.
    build({"s/here.desktop|OnlyShowIn=TilewardenTest;", "s/notHere.desktop|NotShowIn=TilewardenTest;",
           "s/elsewhere.desktop|OnlyShowIn=Elsewhere;", "s/everywhere.desktop"});
    EXPECT_EXIT(
        {
            const std::string listed = scanDesktop();
            std::cerr << "listed " << listed;
            finishChild(listed == "s/everywhere.desktop:everywhere,s/here.desktop:here");
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
