/*
 * Checks that a scan using a cache lists what a scan without one lists, and that the reader is
 * asked to judge again only the entries whose files, programs or surroundings changed. The fixture
 * builds a small tree of entries and programs, scans it through a reader that notes each judged
 * path, changes something and scans again. Lists and notes are turned into short strings, so one
 * comparison covers content and order. Later tests carry the cache over as bytes or as a file, and
 * feed it damaged or outdated input. A test must clear the note before a scan whose judgements it
 * wants to count.
 */
#include "catalog/AppScanner.h"
#include "catalog/DesktopEntryReader.h"
#include "catalog/ScanCache.h"
#include "catalog/ScanCacheFile.h"
#include "support/CaseName.h"
#include "support/ScanHome.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Long settled: a scan keeps judgements of files this old.
constexpr std::time_t settled = 1'600'000'000;
// Differs from settled, so the modification time gives an edit away, yet is still far enough in
// the past for the new judgement to be kept.
constexpr std::time_t settledLater = settled + 1000;

// The desktop-entry reader, noting every entry it is asked to judge. Scans sharing a
// cache judge one at a time, so the note needs no lock of its own.
class CountingReader final : public EntryReader {
public:
    // Questions such as this one are forwarded without a note. Only read and judge count as
    // judging, so a scan may ask for extensions and identifiers while the note stays empty.
    std::string_view extension() const override { return m_real.extension(); }
    bool isOwnEntry(const ScanEntry& entry) const override { return m_real.isOwnEntry(entry); }
    std::optional<std::string> identifier(const ScanEntry& entry) const override { return m_real.identifier(entry); }
    std::optional<AppInfo> read(const ScanEntry& entry) const override
    {
        // Noted before the real reader answers, so an entry that turns out hidden or unparseable
        // still counts as judged.
        judged.push_back(entry.path);
        return m_real.read(entry);
    }
    EntryJudgement judge(const ScanEntry& entry, ProgramLookup& programs) const override
    {
        // The path is noted as the scan passes it. For a link that is the link's own path, which
        // is why the cases expect "u/link.desktop" and not its target.
        judged.push_back(entry.path);
        return m_real.judge(entry, programs);
    }
    std::string judgementContext() const override { return m_real.judgementContext(); }
    std::string locateProgram(const std::string& program, const std::string& foundBefore) const override
    {
        // Looking for a program again is not judging. The case where a program moves along PATH
        // relies on this search leaving no note.
        return m_real.locateProgram(program, foundBefore);
    }

    // Mutable because read and judge are const. It grows across scans until someone clears it:
    // scanCached does so itself, while tests that call AppScanner::scan directly must do it by
    // hand.
    mutable std::vector<std::string> judged;

private:
    DesktopEntryReader m_real;
};

// A temporary home with three desktop-entry roots and two program folders on PATH.
// Things to make are written as short strings:
//   "s/a.desktop|NoDisplay=true"  an entry (Name is the stem, Exec=true) with extra or
//                                 replaced keys; "@" in a value stands for the home
//   "u/x.desktop -> s/y.desktop"  a symbolic link
//   "b/tool"                      an executable program
// Prefixes: u = $XDG_DATA_HOME/applications, s and t = the two $XDG_DATA_DIRS roots,
// b and c = folders at the front of PATH, o = a folder off PATH.
// Everything made is dated long ago unless a test says otherwise.
class ScanCacheTest : public testing::Test {
public:
    void SetUp() override
    {
        m_root = makeScanHome(m_env, "scancache");
        // A fatal failure here keeps the test body from running. With an empty root, expand would
        // give relative paths and the tests would write into the working directory.
        ASSERT_FALSE(m_root.empty());
        const char* path = std::getenv("PATH");
        // Folder b comes before c, so a program in both is found in b first. The inherited PATH
        // stays behind them because the default Exec=true and TryExec=sh need the system's own
        // programs. The string is complete before set runs, so the pointer from getenv is not used
        // after the change.
        m_env.set("PATH", expand("b").string() + ":" + expand("c").string() + ":" + (path ? path : "/usr/bin:/bin"));
        // These exist even when a test puts nothing in them. An Exec such as
        // "@/bin2/../bin/tw-tool" can only be resolved if bin2 is a real folder.
        for (const char* folder : {"b", "c", "o"})
            fs::create_directories(expand(folder));
    }

    void TearDown() override
    {
        // The overload with an error code does not throw, so trouble while cleaning up does not
        // fail a test that passed.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // Splits at the first slash only: "s/k/c.desktop" becomes sys/applications/k/c.desktop under
    // the home, and a bare "b" becomes the folder bin itself. An unknown prefix makes at() throw,
    // so a typing mistake in a test shows at once.
    fs::path expand(const std::string& shortPath) const
    {
        static const std::map<std::string, std::string> prefixes {
            {"u", "data/applications"}, {"s", "sys/applications"}, {"t", "sys2/applications"},
            {"b", "bin"},               {"c", "bin2"},             {"o", "opt"}};
        const std::size_t slash = shortPath.find('/');
        const fs::path base = m_root / prefixes.at(shortPath.substr(0, slash));
        return slash == std::string::npos ? base : base / shortPath.substr(slash + 1);
    }

    // The inverse of expand for the three entry roots. Any other path comes back whole, so an
    // entry listed from an unexpected place stands out in a failed comparison.
    std::string shorten(const std::string& path) const
    {
        for (const char* prefix : {"u", "s", "t"}) {
            // The closing slash keeps a sibling folder whose name merely begins like a root from
            // matching.
            const std::string base = expand(prefix).string() + "/";
            if (path.starts_with(base))
                return std::string(prefix) + "/" + path.substr(base.size());
        }
        return path;
    }

    void make(const std::string& item, std::time_t modified = settled) const
    {
        // A link is made and left undated. Its target need not exist yet, so a list may name the
        // link before the file it points to. An existing link must be removed first, since
        // create_symlink throws when the name is taken.
        if (const std::size_t arrow = item.find(" -> "); arrow != std::string::npos) {
            const fs::path link = expand(item.substr(0, arrow));
            fs::create_directories(link.parent_path());
            fs::create_symlink(expand(item.substr(arrow + 4)), link);
            return;
        }
        const std::size_t bar = item.find('|');
        // Without a bar, find gives npos and substr takes the whole item, so "b/tool" and
        // "s/b.desktop" need no special case.
        const std::string shortPath = item.substr(0, bar);
        const fs::path path = expand(shortPath);
        fs::create_directories(path.parent_path());
        if (shortPath.ends_with(".desktop")) {
            // Opening an existing file this way empties it but keeps its inode, which rewrite
            // depends on. The stream is a temporary and is closed at the end of the statement, so
            // no late flush can disturb the date set below.
            std::ofstream(path, std::ios::binary) << desktopEntry(path.stem().string(),
                                                                  bar == std::string::npos ? "" : item.substr(bar + 1));
        } else {
            std::ofstream(path) << "#!/bin/sh\n";
            // A file made by a stream has no execute bit, and without one the program would not
            // count as found.
            fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        }
        // Must come last, since writing moves the modification time. The call itself sets the
        // file's change time to the present, so an edit that puts the old modification time back
        // still leaves a trace.
        setModified(path, modified);
    }

    void make(const std::vector<std::string>& items) const
    {
        for (const std::string& item : items)
            make(item);
    }

    // An entry's new text written into the same file, as an editor that saves in place.
    void rewrite(const std::string& item, std::time_t modified) const
    {
        // Goes through make because that writes into the existing file: the inode stays, and only
        // content, times and perhaps size differ.
        make(item, modified);
    }

    // An entry's new text written beside it and renamed over it, as a package manager does.
    void replace(const std::string& item) const
    {
        // The item must have a bar, because the keys are taken from just behind it.
        const std::size_t bar = item.find('|');
        const fs::path path = expand(item.substr(0, bar));
        // Staged in the same folder, so the rename stays within one file system and swaps the file
        // in one step. For a.desktop the name is "stageda.desktop"; it is gone again before the
        // next scan.
        const fs::path staged = path.parent_path() / ("staged" + path.filename().string());
        std::ofstream(staged, std::ios::binary) << desktopEntry(path.stem().string(), item.substr(bar + 1));
        // Given the same date as the original, so that with texts of equal length neither size nor
        // modification time tells the two files apart.
        setModified(staged, settled);
        fs::rename(staged, path);
    }

    void remove(const std::string& shortPath) const { fs::remove(expand(shortPath)); }

    // Sets access and modification time to whole seconds. The assertion ends only this function,
    // not the calling test, though the test is still marked as failed.
    static void setModified(const fs::path& path, std::time_t seconds)
    {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
    }

    // Builds the text from three default keys and the bar-separated detail. For stem "a" and
    // detail "Name=Alpha|NoDisplay=true" the keys become Type=Application, Name=Alpha, Exec=true
    // and NoDisplay=true. An empty detail leaves the defaults.
    std::string desktopEntry(const std::string& stem, const std::string& detail) const
    {
        std::vector<std::pair<std::string, std::string>> keys {{"Type", "Application"}, {"Name", stem}, {"Exec", "true"}};
        std::size_t start = 0;
        while (start < detail.size()) {
            // The last piece has no bar behind it; min turns npos into the end of the text, and
            // the start set below then ends the loop.
            const std::size_t end = std::min(detail.find('|', start), detail.size());
            const std::string line = detail.substr(start, end - start);
            // Only the first equals sign separates key from value, so a value may contain more of
            // them.
            const std::size_t equals = line.find('=');
            std::string value = line.substr(equals + 1);
            // Only the first "@" is replaced, so a value can hold one path below the home.
            if (const std::size_t at = value.find('@'); at != std::string::npos)
                value.replace(at, 1, m_root.string());
            // A key that is already there is overwritten in its place, so it is not written twice.
            // The match is exact: "Name[de]" is added beside "Name" and does not replace it.
            auto known = std::find_if(keys.begin(), keys.end(), [&](const auto& pair) { return pair.first == line.substr(0, equals); });
            if (known != keys.end())
                known->second = value;
            else
                keys.emplace_back(line.substr(0, equals), value);
            start = end + 1;
        }
        std::string text = "[Desktop Entry]\n";
        for (const auto& [key, value] : keys)
            text += key + "=" + value + "\n";
        return text;
    }

    // The order is the precedence: of two files with the same ID, the one under the earlier root
    // wins. The expected strings list u before s before t for the same reason.
    std::vector<std::string> roots() const { return {expand("u"), expand("s"), expand("t")}; }

    // Gives for example "u/a.desktop:a,s/b.desktop:b", and an empty string for an empty list. The
    // order is kept as scanned, so a wrong order fails too.
    std::string describe(const std::vector<AppInfo>& apps) const
    {
        std::string text;
        for (const AppInfo& app : apps)
            text += (text.empty() ? "" : ",") + shorten(app.path) + ":" + app.name;
        return text;
    }

    // Uses a reader of its own and no cache, so it can run between a cached scan and judged()
    // without altering what judged() reports.
    std::string scanFresh() const { return describe(AppScanner::scan(roots(), DesktopEntryReader {})); }

    std::string scanCached()
    {
        // Cleared first, so that judged() afterwards speaks of this scan alone.
        m_reader.judged.clear();
        return describe(AppScanner::scan(roots(), m_reader, &m_cache));
    }

    // The entries the last cached scan judged, in order.
    std::string judged() const
    {
        std::string text;
        for (const std::string& path : m_reader.judged)
            text += (text.empty() ? "" : ",") + shorten(path);
        return text;
    }

    fs::path m_root;
    ScopedEnvironment m_env;
    CountingReader m_reader;
    // GoogleTest builds a new fixture for each test, so the first cached scan of a test starts
    // from an empty cache and has to judge.
    ScanCache m_cache;
};

// One row of the table below: a starting tree, one change to it, and what the rescan must list and
// judge.
struct ChangeCase {
    const char* what;
    std::vector<std::string> tree;
    // Gets the fixture because paths exist only once SetUp has run. These functions are not
    // members of it, so what they call has to be public.
    std::function<void(ScanCacheTest&)> change;
    const char* after;    // what any scan lists after the change
    // Short paths in scan order, joined by commas. An empty string means that the cache answered
    // for every entry.
    const char* rejudged; // the entries that the cached rescan judges again
};

// Lets GoogleTest print the row's description when it shows the parameter, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const ChangeCase& changeCase)
{
    return out << changeCase.what;
}

class ScanCacheChange : public ScanCacheTest, public testing::WithParamInterface<ChangeCase> { };

TEST_P(ScanCacheChange, RescanListsWhatAFullScanListsAndJudgesOnlyTheChanged)
{
    make(GetParam().tree);
    // Fills the cache. Without this scan the rescan would judge everything and the last check
    // would say nothing about reuse.
    const std::string before = scanCached();
    ASSERT_EQ(before, scanFresh());

    GetParam().change(*this);
    const std::string after = scanCached();
    EXPECT_EQ(after, scanFresh());
    // Checked against a written-out list as well, because a mistake shared by the cached and the
    // fresh scan would pass the comparison above.
    EXPECT_EQ(after, GetParam().after);
    // Catches both errors of a cache: a missing path means that a stale judgement was used, an
    // extra one that work was repeated.
    EXPECT_EQ(judged(), GetParam().rejudged);
}

// Covers each of the three roots and one subfolder, each entry with its own ID, so none shadows
// another.
const std::vector<std::string> fourEntries {"u/a.desktop", "s/b.desktop", "s/k/c.desktop", "t/d.desktop"};

// Each row reads: description, tree, change, list afterwards, entries judged again. Replacement
// names have the length of the old ones, as Alpha and Omega or Before and Afters, so the file size
// gives no hint. An entry that was shadowed was not judged the first time; hence removing
// u/a.desktop leads to a judgement of s/a.desktop although that file did not change.
INSTANTIATE_TEST_SUITE_P(ScanCache, ScanCacheChange, testing::Values(
    ChangeCase {"nothing changed", fourEntries, [](ScanCacheTest&) { },
                "u/a.desktop:a,s/b.desktop:b,s/k/c.desktop:c,t/d.desktop:d", ""},
    // The entry files.
    ChangeCase {"edited in place with the same size and a new time",
                {"s/a.desktop|Name=Alpha", "s/b.desktop"},
                [](ScanCacheTest& t) { t.rewrite("s/a.desktop|Name=Omega", settledLater); },
                "s/a.desktop:Omega,s/b.desktop:b", "s/a.desktop"},
    ChangeCase {"edited in place with the same size and the old time put back",
                {"s/a.desktop|Name=Alpha", "s/b.desktop"},
                [](ScanCacheTest& t) { t.rewrite("s/a.desktop|Name=Omega", settled); },
                "s/a.desktop:Omega,s/b.desktop:b", "s/a.desktop"},
    ChangeCase {"replaced through a rename with the same size and time",
                {"s/a.desktop|Name=Alpha", "s/b.desktop"},
                [](ScanCacheTest& t) { t.replace("s/a.desktop|Name=Omega"); },
                "s/a.desktop:Omega,s/b.desktop:b", "s/a.desktop"},
    ChangeCase {"deleted", fourEntries, [](ScanCacheTest& t) { t.remove("s/b.desktop"); },
                "u/a.desktop:a,s/k/c.desktop:c,t/d.desktop:d", ""},
    ChangeCase {"added", fourEntries, [](ScanCacheTest& t) { t.make("s/k/e.desktop"); },
                "u/a.desktop:a,s/b.desktop:b,s/k/c.desktop:c,s/k/e.desktop:e,t/d.desktop:d", "s/k/e.desktop"},
    ChangeCase {"NoDisplay switched on", {"s/a.desktop|NoDisplay=false", "s/b.desktop"},
                [](ScanCacheTest& t) { t.rewrite("s/a.desktop|NoDisplay=true", settledLater); },
                "s/b.desktop:b", "s/a.desktop"},
    ChangeCase {"NoDisplay switched off", {"s/a.desktop|NoDisplay=true", "s/b.desktop"},
                [](ScanCacheTest& t) { t.rewrite("s/a.desktop|NoDisplay=false", settledLater); },
                "s/a.desktop:a,s/b.desktop:b", "s/a.desktop"},
    ChangeCase {"made unparseable", {"s/a.desktop", "s/b.desktop"},
                [](ScanCacheTest& t) { t.rewrite("s/a.desktop|Exec=foo \"bar", settledLater); },
                "s/b.desktop:b", "s/a.desktop"},
    // Links: a judgement belongs to the file a link reaches, under whatever name.
    ChangeCase {"a linked entry's target edited",
                {"u/link.desktop -> s/target.desktop", "s/target.desktop|Name=Before"},
                [](ScanCacheTest& t) { t.rewrite("s/target.desktop|Name=Afters", settledLater); },
                "u/link.desktop:Afters", "u/link.desktop"},
    ChangeCase {"a link pointed at another entry",
                {"u/link.desktop -> s/one.desktop", "s/one.desktop", "t/two.desktop"},
                [](ScanCacheTest& t) {
                    t.remove("u/link.desktop");
                    // At first the link stands for one.desktop, so s/one.desktop is not listed
                    // separately. Now it stands for two.desktop, t/two.desktop drops out and
                    // s/one.desktop appears. Both files were judged in the first scan, under other
                    // paths, so nothing is judged again.
                    t.make("u/link.desktop -> t/two.desktop");
                },
                "u/link.desktop:two,s/one.desktop:one", ""},
    // Desktop-file IDs: the first file with an ID wins, judged or not.
    ChangeCase {"a shadowing copy added in an earlier data folder",
                {"s/a.desktop|Name=System", "t/b.desktop"},
                [](ScanCacheTest& t) { t.make("u/a.desktop|Name=User"); },
                "u/a.desktop:User,t/b.desktop:b", "u/a.desktop"},
    ChangeCase {"a hiding copy added in an earlier data folder",
                {"s/a.desktop", "t/b.desktop"},
                [](ScanCacheTest& t) { t.make("u/a.desktop|Hidden=true"); },
                "t/b.desktop:b", "u/a.desktop"},
    ChangeCase {"the shadowing copy removed",
                {"u/a.desktop|Name=User", "s/a.desktop|Name=System"},
                [](ScanCacheTest& t) { t.remove("u/a.desktop"); },
                "s/a.desktop:System", "s/a.desktop"},
    // Programs that the judgement rests on.
    ChangeCase {"a TryExec program appears", {"s/a.desktop|TryExec=tw-probe", "s/b.desktop"},
                [](ScanCacheTest& t) { t.make("b/tw-probe"); },
                "s/a.desktop:a,s/b.desktop:b", "s/a.desktop"},
    ChangeCase {"a TryExec program disappears", {"s/a.desktop|TryExec=tw-probe", "b/tw-probe", "s/b.desktop"},
                [](ScanCacheTest& t) { t.remove("b/tw-probe"); },
                "s/b.desktop:b", "s/a.desktop"},
    ChangeCase {"a TryExec program stops being executable", {"s/a.desktop|TryExec=tw-probe", "b/tw-probe"},
                [](ScanCacheTest& t) { fs::permissions(t.expand("b/tw-probe"), fs::perms::owner_read); },
                "", "s/a.desktop"},
    ChangeCase {"a TryExec program given by path appears", {"s/a.desktop|TryExec=@/opt/tw-probe"},
                [](ScanCacheTest& t) { t.make("o/tw-probe"); },
                "s/a.desktop:a", "s/a.desktop"},
    ChangeCase {"a TryExec program moves to a later folder on PATH",
                {"s/a.desktop|TryExec=tw-probe", "b/tw-probe", "s/b.desktop|TryExec=tw-probe"},
                [](ScanCacheTest& t) {
                    // Both entries need the program, and it is still found, only in c instead of
                    // b. Their judgements therefore hold, and the rescan has just to locate it
                    // anew.
                    t.make("c/tw-probe");
                    t.remove("b/tw-probe");
                },
                "s/a.desktop:a,s/b.desktop:b", ""},
    ChangeCase {"an Exec program disappears", {"s/a.desktop|Exec=tw-probe --flag", "b/tw-probe", "s/b.desktop"},
                [](ScanCacheTest& t) { t.remove("b/tw-probe"); },
                "s/b.desktop:b", "s/a.desktop"},
    ChangeCase {"an Exec program appears", {"s/a.desktop|Exec=tw-probe --flag", "s/b.desktop"},
                [](ScanCacheTest& t) { t.make("c/tw-probe"); },
                "s/a.desktop:a,s/b.desktop:b", "s/a.desktop"},
    // The context of every judgement. GIO fixes the desktop once per process, so a
    // changed desktop alters no result here, only what is judged again.
    ChangeCase {"the current desktop changed", {"s/a.desktop", "s/b.desktop"},
                [](ScanCacheTest& t) { t.m_env.set("XDG_CURRENT_DESKTOP", "Elsewhere"); },
                "s/a.desktop:a,s/b.desktop:b", "s/a.desktop,s/b.desktop"},
    ChangeCase {"the language changed", {"s/a.desktop|Name[de]=Dateien", "s/b.desktop"},
                [](ScanCacheTest& t) { t.m_env.set("LANGUAGE", "de"); },
                "s/a.desktop:Dateien,s/b.desktop:b", "s/a.desktop,s/b.desktop"},
    ChangeCase {"PATH changed", {"s/a.desktop|TryExec=tw-probe", "o/tw-probe", "s/b.desktop"},
                [](ScanCacheTest& t) { t.m_env.set("PATH", t.expand("o").string() + ":/usr/bin:/bin"); },
                "s/a.desktop:a,s/b.desktop:b", "s/a.desktop,s/b.desktop"}),
    caseName<ChangeCase>);

TEST_F(ScanCacheTest, UnchangedEntriesAreNotReadAgain)
{
    std::vector<std::string> tree;
    // Spreads the entries evenly over the roots, 20 each. Multiples of 7 are hidden, nine of them;
    // 11, 22, 33, 44 and 55 depend on a program. Number 0 is hidden, as the test for 7 comes
    // first.
    for (int i = 0; i < 60; ++i)
        tree.push_back(std::string(i % 3 == 0 ? "u" : i % 3 == 1 ? "s/vendor" : "t") + "/app" + std::to_string(i)
                       + ".desktop" + (i % 7 == 0 ? "|NoDisplay=true" : i % 11 == 0 ? "|TryExec=sh" : ""));
    make(tree);
    const std::string first = scanCached();
    EXPECT_EQ(m_reader.judged.size(), tree.size());
    // Hidden entries take a place as well. If they were left out, each scan would have to read
    // them again just to find them hidden.
    EXPECT_EQ(m_cache.size(), tree.size());
    // Repeated because a judgement taken from the cache must itself survive into the following
    // scan, not just the first reuse.
    for (int scan = 0; scan < 3; ++scan) {
        EXPECT_EQ(scanCached(), first);
        EXPECT_EQ(judged(), "");
    }
}

TEST_F(ScanCacheTest, RecentlyModifiedEntriesAreJudgedAgainUntilTheySettle)
{
    // Written now: a second write within the same clock tick could leave every stamp as
    // it is, so the judgement is not kept yet.
    make("s/fresh.desktop", std::time(nullptr));
    // The counterpart: it shows that the cache is in use and that only the fresh entry is held
    // back.
    make("s/old.desktop");
    ASSERT_EQ(scanCached(), "s/fresh.desktop:fresh,s/old.desktop:old");
    EXPECT_EQ(scanCached(), "s/fresh.desktop:fresh,s/old.desktop:old");
    EXPECT_EQ(judged(), "s/fresh.desktop");
}

TEST_F(ScanCacheTest, WhatIsGoneIsForgotten)
{
    make(fourEntries);
    scanCached();
    EXPECT_EQ(m_cache.size(), 4U);
    remove("u/a.desktop");
    remove("s/k/c.desktop");
    // Deleting files does not touch the cache by itself; the next scan drops what it no longer
    // meets.
    scanCached();
    EXPECT_EQ(m_cache.size(), 2U);
}

TEST_F(ScanCacheTest, ScansOnSeveralThreadsShareOneCache)
{
    make(fourEntries);
    const std::string expected = "u/a.desktop:a,s/b.desktop:b,s/k/c.desktop:c,t/d.desktop:d";
    std::string first;
    // This thread has ended before the next scans begin, so its judgements must live in the cache
    // and not with the thread. The test avoids scanCached, which would clear the shared note.
    std::thread([&] { first = describe(AppScanner::scan(roots(), m_reader, &m_cache)); }).join();
    EXPECT_EQ(first, expected);

    std::string results[2];
    std::thread worker([&] { results[0] = describe(AppScanner::scan(roots(), m_reader, &m_cache)); });
    results[1] = describe(AppScanner::scan(roots(), m_reader, &m_cache));
    // Joined before results[0] is read, since the worker writes it without a lock.
    worker.join();
    EXPECT_EQ(results[0], expected);
    EXPECT_EQ(results[1], expected);
    // The note is not cleared in this test, so four is the total over all three scans.
    EXPECT_EQ(m_reader.judged.size(), 4U) << "only the first scan judges";
}

TEST_F(ScanCacheTest, TheStandardScanWithACacheListsWhatTheStandardScanLists)
{
    make({"u/mine.desktop", "s/system.desktop", "s/mine.desktop|Name=Shadowed", "t/other.desktop|NoDisplay=true"});
    ScanCache cache;
    const std::vector<AppInfo> plain = AppScanner::scan();
    // The first call starts with an empty cache and fills it, the second can draw on it. Whole
    // AppInfo values are compared, not just path and name.
    EXPECT_EQ(AppScanner::scan(cache), plain);
    EXPECT_EQ(AppScanner::scan(cache), plain);
}

// --- kept between runs ---------------------------------------------------------------

TEST_F(ScanCacheTest, ACacheKeptBetweenRunsSparesTheUnchangedAndJudgesWhatChangedMeanwhile)
{
    make({"u/a.desktop", "s/b.desktop|TryExec=tw-tool", "b/tw-tool", "s/k/c.desktop|Name=Cee", "t/d.desktop",
          "t/hidden.desktop|NoDisplay=true"});
    scanCached();
    // Taken before the tree changes, so these bytes stand for what the earlier run left behind.
    const std::string bytes = m_cache.serialized();

    // Meanwhile: one entry edited, one removed, one added, one program gone.
    rewrite("u/a.desktop|Name=Ay", settledLater);
    remove("t/d.desktop");
    make("t/e.desktop");
    remove("b/tw-tool");

    ScanCache nextRun;
    ASSERT_TRUE(nextRun.restore(bytes));
    // Four visible entries and the hidden one; the program b/tw-tool is no entry. Restoring does
    // not look at the tree, so the removed t/d.desktop is still counted.
    EXPECT_EQ(nextRun.size(), 5U);
    m_reader.judged.clear();
    EXPECT_EQ(describe(AppScanner::scan(roots(), m_reader, &nextRun)), scanFresh());
    // Edited, deprived of its program, and new, in scan order. The entry in s/k and the hidden one
    // are answered from the restored bytes.
    EXPECT_EQ(judged(), "u/a.desktop,s/b.desktop,t/e.desktop");

    // And what it restored stands from then on like anything a scan judged.
    m_reader.judged.clear();
    EXPECT_EQ(describe(AppScanner::scan(roots(), m_reader, &nextRun)), scanFresh());
    EXPECT_EQ(judged(), "");
}

TEST_F(ScanCacheTest, ACacheKeptUnderAnotherLanguageIsJudgedAgainWhole)
{
    // The type is spelled out because two bare string literals in braces would also fit the
    // constructor of std::string that takes a pair of iterators, making the call ambiguous.
    make(std::vector<std::string> {"s/a.desktop|Name[de]=Dateien", "s/b.desktop"});
    scanCached();
    const std::string bytes = m_cache.serialized();
    m_env.set("LANGUAGE", "de");
    ScanCache nextRun;
    // The bytes are intact, so they are accepted. That they belong to another language matters
    // only once a scan compares the context.
    ASSERT_TRUE(nextRun.restore(bytes));
    m_reader.judged.clear();
    EXPECT_EQ(describe(AppScanner::scan(roots(), m_reader, &nextRun)), "s/a.desktop:Dateien,s/b.desktop:b");
    EXPECT_EQ(judged(), "s/a.desktop,s/b.desktop");
}

TEST_F(ScanCacheTest, WhatASearchFindsAnEntryByIsKeptAndComesBackInTheNextRun)
{
    // Covers keyword lists with and without a closing semicolon, a translated list, and a program
    // given by a path with ".." in it.
    make({"b/tw-tool", "u/a.desktop|GenericName=Web Browser|Keywords=Internet;WWW;|Exec=tw-tool --new-window",
          "s/b.desktop|Keywords=one;two;three|Keywords[de]=eins;zwei;", "t/c.desktop|Exec=@/bin2/../bin/tw-tool"});
    const std::vector<AppInfo> fresh = AppScanner::scan(roots(), DesktopEntryReader {});
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(fresh.size(), 3U);
    ASSERT_EQ(fresh[0].keywords, (std::vector<std::string> {"Internet", "WWW"}));

    // Kept in memory: the second scan judges nothing and lists every word again.
    EXPECT_EQ(AppScanner::scan(roots(), m_reader, &m_cache), fresh);
    m_reader.judged.clear();
    EXPECT_EQ(AppScanner::scan(roots(), m_reader, &m_cache), fresh);
    EXPECT_EQ(judged(), "");

    // Kept between runs.
    ScanCache nextRun;
    ASSERT_TRUE(nextRun.restore(m_cache.serialized()));
    EXPECT_EQ(AppScanner::scan(roots(), m_reader, &nextRun), fresh);
    // The note was last cleared before the second scan, so this covers the restored scan as well
    // as that one.
    EXPECT_EQ(judged(), "");
}

// A cache written before entries had search words, for one real entry: read by the
// format of its day it would list the entry without them.
TEST_F(ScanCacheTest, ACacheOfTheFormerFormatIsJudgedAgainWhole)
{
    make("u/a.desktop|GenericName=Text Editor|Keywords=text;");
    struct stat file {};
    ASSERT_EQ(::stat(expand("u/a.desktop").c_str(), &file), 0);
    const DesktopEntryReader reader;
    const std::string context = std::string(reader.extension()) + "\n" + reader.judgementContext();
    std::string former = "Tilewarden scan cache 1\n" + std::to_string(context.size()) + ":" + context + "\n0\n1\n";
    // The stamps are those of the real file, so the record fits it and only the format's version
    // can be the reason for refusal. Times are in nanoseconds: 1,600,000,000 seconds become
    // 1.6e18, which fits into 64 bits with a sign.
    for (const long long number : {static_cast<long long>(file.st_dev), static_cast<long long>(file.st_ino),
                                   static_cast<long long>(file.st_size),
                                   file.st_mtim.tv_sec * 1'000'000'000LL + file.st_mtim.tv_nsec,
                                   file.st_ctim.tv_sec * 1'000'000'000LL + file.st_ctim.tv_nsec, 1LL, 0LL, 0LL})
        former += std::to_string(number) + "\n";
    former += "1:a\n0\n0\n";

    ScanCache cache;
    EXPECT_FALSE(cache.restore(former));
    const std::vector<AppInfo> apps = AppScanner::scan(roots(), m_reader, &cache);
    EXPECT_EQ(judged(), "u/a.desktop");
    ASSERT_EQ(apps.size(), 1U);
    // The word is there only if the entry was read anew, since the old record had no place for it.
    EXPECT_EQ(apps[0].genericName, "Text Editor");
}

TEST_F(ScanCacheTest, DamagedBytesAreRefusedWholeAndTheScanStillListsEverything)
{
    make({"u/a.desktop", "s/b.desktop|TryExec=tw-tool", "b/tw-tool", "t/c.desktop|NoDisplay=true"});
    scanCached();
    const std::string bytes = m_cache.serialized();
    // The header's last word is the version.
    const std::size_t version = bytes.rfind(' ', bytes.find('\n')) + 1;
    std::string otherVersion = bytes;
    // One more than the present version, so the test stays valid when the format's number is
    // raised.
    otherVersion.replace(version, bytes.find('\n') - version, std::to_string(std::stoi(bytes.substr(version)) + 1));
    // The count of programs follows the header and the context ("<length>:<text>\n").
    const std::size_t header = bytes.find('\n') + 1;
    const std::size_t colon = bytes.find(':', header);
    // The context is skipped by its length because it may contain line breaks. For "3:abc" and a
    // newline at the start of the text, the colon is at 1 and the count begins at 1 + 1 + 3 + 1 =
    // 6.
    const std::size_t countStart = colon + 1 + std::stoul(bytes.substr(header, colon - header)) + 1;
    // Replaces just the digits of the count. The number exceeds 32 bits, so a reader that reserved
    // room for it before checking would ask for an enormous amount of memory.
    const std::string hugeCount = bytes.substr(0, countStart) + "99999999999" + bytes.substr(bytes.find('\n', countStart));

    std::vector<std::pair<std::string, std::string>> damaged {
        {"nothing", ""},
        {"not a cache", "[Desktop Entry]\nName=x\n"},
        {"another version", otherVersion},
        {"a count beyond the bytes", hugeCount},
        {"something after the end", bytes + "1\n"},
        {"a length past the end", bytes.substr(0, bytes.size() / 2) + "999:x\n"},
    };
    // Every cut short of the whole.
    for (std::size_t length = 0; length < bytes.size(); length += 7)
        damaged.emplace_back("cut at " + std::to_string(length), bytes.substr(0, length));

    for (const auto& [label, text] : damaged) {
        // A new cache for each sample, so nothing from an earlier one can hide a partial restore.
        ScanCache cache;
        EXPECT_FALSE(cache.restore(text)) << label;
        EXPECT_EQ(cache.size(), 0U) << label;
        // A refused restore must leave a cache that still works: the scan starts from nothing and
        // lists the full tree.
        EXPECT_EQ(describe(AppScanner::scan(roots(), m_reader, &cache)), scanFresh()) << label;
    }
}

TEST_F(ScanCacheTest, TheFileIsWrittenOnlyAfterAScanChangedSomethingAndForTheUserOnly)
{
    make(std::vector<std::string> {"u/a.desktop", "s/b.desktop"});
    const fs::path path = m_root / "cache" / "Tilewarden" / "scan-cache";
    ScanCacheFile file(path.string());
    // A missing file is an ordinary answer of false, as on a first run, and leaves the cache
    // usable.
    EXPECT_FALSE(file.load(m_cache)) << "no file yet";

    scanCached();
    file.saveIfChanged(m_cache);
    ASSERT_TRUE(fs::exists(path));
    // The mask keeps only the nine permission bits. The file must come out as 0600 and its folder
    // as 0700.
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(path.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);

    // Nothing new: nothing written.
    fs::remove(path);
    // The file was removed just before, so any write would show as the file being back.
    scanCached();
    file.saveIfChanged(m_cache);
    EXPECT_FALSE(fs::exists(path));

    make("t/c.desktop");
    scanCached();
    file.saveIfChanged(m_cache);
    ASSERT_TRUE(fs::exists(path));

    // The next run reads it, and writes nothing back while nothing changes.
    ScanCache nextRun;
    ScanCacheFile nextFile(path.string());
    ASSERT_TRUE(nextFile.load(nextRun));
    EXPECT_EQ(nextRun.size(), 3U);
    fs::remove(path);
    AppScanner::scan(roots(), m_reader, &nextRun);
    // Loading counts as the saved state, so a scan that finds all three entries unchanged gives no
    // reason to write.
    nextFile.saveIfChanged(nextRun);
    EXPECT_FALSE(fs::exists(path));

    // A damaged file gives an empty cache, and the next change writes a good one over it.
    std::ofstream(path) << "Tilewarden scan cache 1\n3:ab";
    ScanCache damaged;
    ScanCacheFile damagedFile(path.string());
    EXPECT_FALSE(damagedFile.load(damaged));
    EXPECT_EQ(damaged.size(), 0U);
    // Starting from the empty cache, this scan judges all three entries, and that is the change
    // that makes the save below write.
    AppScanner::scan(roots(), m_reader, &damaged);
    damagedFile.saveIfChanged(damaged);
    ScanCache check;
    // Read back through new objects, so the result comes from the file on disk and not from
    // anything held in memory.
    EXPECT_TRUE(ScanCacheFile(path.string()).load(check));
    EXPECT_EQ(check.size(), 3U);
}

} // namespace
