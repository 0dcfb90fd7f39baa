/*
 * Exercises backups of the layout under a clock that the tests set, from the rules on names and on
 * which ones to keep up to real folders on disk. A backup is a folder named after the UTC second
 * it was made in, holding a layout file and a file for the memory of missing applications. Making
 * one also deletes the backups no longer kept and old half-built folders, so later results depend
 * on the earlier calls and on how far the clock moved between them. Days are counted in UTC, which
 * keeps the results independent of the machine's time zone.
 */
#include "catalog/BackupRotation.h"
#include "catalog/LayoutBackups.h"

#include "support/LayoutText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using namespace std::chrono_literals;

// 2027-01-14 12:00:00 UTC.
const Timestamp noon {std::chrono::seconds {1'799'928'000}};

// Rounds down to whole days since 1970: noon gives 20832, and 23:00 of the evening before gives
// 20831.
long long utcDay(Timestamp time)
{
    return std::chrono::floor<std::chrono::days>(time).time_since_epoch().count();
}

std::vector<std::string> names(const std::vector<LayoutBackups::Summary>& summaries)
{
    std::vector<std::string> result;
    for (const auto& summary : summaries)
        result.push_back(summary.name);
    return result;
}

// Creates missing parent folders and replaces an existing file, so it serves both to damage a
// backup and to make up a new one.
void writeFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Gives each test an empty folder and a clock that moves only when the test changes it.
class LayoutBackupsTest : public ::testing::Test {
protected:
    LayoutBackups backups()
    {
        // A new object for each call, so everything a later call knows must come from the folder.
        // The clock function reads the fixture's time when it is called, not a copy taken here.
        return LayoutBackups({.folder = (home / "backups").string(), .now = [this] { return now; }, .dayOf = utcDay});
    }

    std::string make(std::string_view layout, LayoutReconciler::MissingApps missing = {})
    {
        // Gives the name of the backup that now holds this content, which may be an older one if
        // nothing changed. A failure is reported as a test failure and gives an empty name.
        auto made = backups().make(layout_text::parse(layout), missing);
        EXPECT_TRUE(made) << (made ? "" : made.error().description);
        return made ? made.value() : std::string();
    }

    TempDir home;
    Timestamp now = noon;
};

} // namespace

TEST(BackupRotation, KeepsTheTenNewestAndTheNewestOfEachOfTheLastSevenDays)
{
    struct Case {
        const char* what;
        std::vector<Timestamp> times;
        // Indexes into the times above, in ascending order.
        std::vector<std::size_t> removed;
    };
    std::vector<Timestamp> everyHourToday;
    // From 12:00 back to 01:00, so all twelve lie on the same UTC day.
    for (int hour = 0; hour < 12; ++hour)
        everyHourToday.push_back(noon - std::chrono::hours {hour}); // index 0 the newest
    std::vector<Timestamp> oneADay;
    for (int day = 0; day < 10; ++day)
        oneADay.push_back(noon - std::chrono::days {day});
    std::vector<Timestamp> todayAndAWeek = everyHourToday; // 12 today, then one on each earlier day
    for (int day = 1; day <= 8; ++day)
        todayAndAWeek.push_back(noon - std::chrono::days {day} - 5h);
    // Gets index 20: indexes 0 to 11 are today, and 12 to 19 are 07:00 on the days -1 to -8.
    todayAndAWeek.push_back(noon - std::chrono::days {3} - 1h); // the newer one of day -3

    // In the fifth case 10 and 11 go because today already has a newer one, 14 is outdone on day
    // -3 by index 20, and 18 and 19 are the days -7 and -8, outside the seven days that count
    // today as the first. In the last case the future one takes one of the ten places, which
    // pushes out the eleventh.
    const Case cases[] = {
        {"ten or fewer are all kept", {noon, noon - 1h, noon - 1000h}, {}},
        {"the oldest two of twelve today go", everyHourToday, {10, 11}},
        {"the eleventh newest stays as the only one of its day",
         {noon, noon - 1min, noon - 2min, noon - 3min, noon - 4min, noon - 5min, noon - 6min, noon - 7min,
          noon - 8min, noon - 9min, noon - std::chrono::days {2}},
         {}},
        {"ten a day apart are the ten newest", oneADay, {}},
        {"a day keeps its newest only, beyond the ten newest", todayAndAWeek, {10, 11, 14, 18, 19}},
        {"one dated after now counts among the newest",
         {noon + std::chrono::days {30}, noon, noon - 1min, noon - 2min, noon - 3min, noon - 4min, noon - 5min,
          noon - 6min, noon - 7min, noon - 8min, noon - 9min},
         {10}},
    };
    for (const auto& c : cases) {
        auto removed = backup_rotation::toRemove(c.times, noon, utcDay);
        // The test does not depend on the order in which the indexes are returned.
        std::sort(removed.begin(), removed.end());
        EXPECT_EQ(removed, c.removed) << c.what;
    }
}

TEST(BackupNames, OnlyTheNamesBackupsAreMadeUnderCount)
{
    // A number is added from the second backup of a second onwards, so it starts at 2 and has no
    // leading zero. The date must exist, and nothing may stand before or after the name, which
    // also keeps path separators out.
    const struct {
        const char* name;
        bool isBackup;
    } cases[] = {
        {"2027-01-14T12-00-00Z", true},
        {"2027-01-14T12-00-00Z-2", true},
        {"2027-01-14T12-00-00Z-17", true},
        {"2027-01-14T12-00-00Z-1", false},
        {"2027-01-14T12-00-00Z-02", false},
        {"2027-01-14T12-00-00Z-", false},
        {"2027-01-14T12-00-00Zx", false},
        {"2027-01-14T12:00:00Z", false},
        {"2027-13-15T12-00-00Z", false},
        {"../2027-01-14T12-00-00Z", false},
        {"2027-01-14T12-00-00Z/../..", false},
        {".incoming-a1B2c3", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayoutBackups::timeOfName(c.name).has_value(), c.isBackup) << c.name;
    // The number only tells backups of one second apart and does not change the time.
    EXPECT_EQ(LayoutBackups::timeOfName("2027-01-14T12-00-00Z-3"), noon);
}

TEST_F(LayoutBackupsTest, ABackupHoldsTheLayoutAndTheMemoryAndIsListedWithItsCounts)
{
    const LayoutReconciler::MissingApps missing {{"/apps/gone.desktop", {std::nullopt, 2, noon - 48h}}};
    const std::string name = make("zed,alpha,[Tools: gimp,vim],beta,[Games: chess]", missing);
    EXPECT_EQ(name, "2027-01-14T12-00-00Z");

    const auto listed = backups().list();
    ASSERT_EQ(listed.size(), 1u);
    // Undamaged, with six apps and two folders: the apps inside folders count too, so zed, alpha
    // and beta are joined by gimp, vim and chess.
    EXPECT_EQ(listed[0], (LayoutBackups::Summary {name, noon, false, 6, 2}));

    const auto content = backups().load(name);
    ASSERT_TRUE(content);
    EXPECT_EQ(describe(content->items), "zed,alpha,[Tools: gimp,vim],beta,[Games: chess]");
    EXPECT_EQ(content->missingApps, missing);
    // Files of the support folder's own form: each can be copied back by hand.
    EXPECT_TRUE(fs::is_regular_file(home / "backups" / name / "layout.json"));
    EXPECT_TRUE(fs::is_regular_file(home / "backups" / name / "missing-apps.json"));
    // Only the owner may open, list or change the folder that holds the backups.
    EXPECT_EQ(fs::status(home / "backups").permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(LayoutBackupsTest, BackupsWithinOneSecondAreNumberedAndListedNewestFirst)
{
    make("alpha");
    make("alpha,beta");
    make("alpha,beta,gamma");
    // In a new second the name is free again, so this one gets no number. In the list the number
    // decides among equal times, with the highest first.
    now += 1s;
    make("delta");
    EXPECT_EQ(names(backups().list()),
              (std::vector<std::string> {"2027-01-14T12-00-01Z", "2027-01-14T12-00-00Z-3", "2027-01-14T12-00-00Z-2",
                                         "2027-01-14T12-00-00Z"}));
}

TEST_F(LayoutBackupsTest, TheSameContentAsTheNewestBackupMakesNoNewOne)
{
    const std::string first = make("beta,alpha");
    now += 10min;
    // Ten minutes later the content is still the same, so the existing backup's name comes back
    // and nothing is written.
    EXPECT_EQ(make("beta,alpha"), first);
    const LayoutReconciler::MissingApps missing {{"/apps/gone.desktop", {std::nullopt, 0, noon}}};
    EXPECT_NE(make("beta,alpha", missing), first); // the memory differs
    EXPECT_EQ(backups().list().size(), 2u);
}

TEST_F(LayoutBackupsTest, DamagedBackupsAreListedButCannotBeLoaded)
{
    const std::string good = make("alpha");
    now += 1min;
    const std::string badLayout = make("beta");
    // JSON that breaks off, as a partly written file would; the next case is valid JSON of the
    // wrong shape for the memory.
    writeFile(home / "backups" / badLayout / "layout.json", "{\"items\": [tru");
    now += 1min;
    const std::string badMemory = make("gamma", {{"/apps/gone.desktop", {std::nullopt, 0, noon}}});
    writeFile(home / "backups" / badMemory / "missing-apps.json", "[]");
    // Half a backup (a crash of an older version, a hand-made folder): no layout at all.
    fs::create_directories(home / "backups" / "2027-01-14T12-05-00Z");
    // Not backups: left out of the list and never read.
    writeFile(home / "backups" / "notes.txt", "mine");
    fs::create_directories(home / "backups" / ".incoming-abc123");

    const auto listed = backups().list();
    // Sorted by the time in the name, so the empty folder of 12:05 comes first although it was
    // made by hand. Damage does not affect the order.
    ASSERT_EQ(names(listed),
              (std::vector<std::string> {"2027-01-14T12-05-00Z", badMemory, badLayout, good}));
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [](const auto& s) { return s.damaged; }), 3);
    EXPECT_FALSE(listed.back().damaged);
    for (const auto& name : {badLayout, badMemory, std::string("2027-01-14T12-05-00Z")}) {
        // A damaged backup is still there, so contains() says yes, but loading it gives an error
        // instead of an empty or partial layout.
        EXPECT_FALSE(backups().load(name)) << name;
        EXPECT_TRUE(backups().contains(name)) << name;
    }
    EXPECT_TRUE(backups().load(good));
    EXPECT_FALSE(backups().contains("notes.txt"));
    // The path does lead to the good backup, but it is not a backup name and is refused.
    EXPECT_FALSE(backups().load("../backups/" + good));
}

TEST_F(LayoutBackupsTest, ADailyBackupIsDueOnlyWhenNoneIsADayOld)
{
    EXPECT_TRUE(backups().makeIfDue(layout_text::parse("alpha"), {}));
    now += 23h;
    // The layout differs from the saved one, so it is the age of 23 hours that holds this backup
    // off and not equal content.
    EXPECT_FALSE(backups().makeIfDue(layout_text::parse("beta"), {}));
    now += 1h;
    // Exactly 24 hours after the first one is enough; the refused call in between left nothing
    // that could count as newer.
    EXPECT_TRUE(backups().makeIfDue(layout_text::parse("gamma"), {}));

    // A backup dated in the future (the clock was set back since) does not hold one off.
    TempDir other;
    // A second folder with its own clock, fixed at noon, so the future backup is the only one it
    // knows.
    LayoutBackups afterClockChange({.folder = other.str(), .now = [] { return noon; }, .dayOf = utcDay});
    fs::create_directories(other / "2027-03-01T00-00-00Z");
    writeFile(other / "2027-03-01T00-00-00Z" / "layout.json", "[]");
    EXPECT_TRUE(afterClockChange.makeIfDue(layout_text::parse("alpha"), {}));
}

TEST_F(LayoutBackupsTest, MakingABackupDeletesThoseNoLongerKept)
{
    // One backup an hour for three days: 72, of which the ten newest and the newest of each
    // of the three earlier days stay.
    now = noon - 71h;
    for (int hour = 0; hour < 72; ++hour) {
        // Each layout is different, since one equal to the newest backup would not be stored.
        make("app" + std::to_string(hour));
        now += 1h;
    }
    // The loop moves the clock once more after the last backup; this takes it back to noon, when
    // that one was made.
    now -= 1h;
    const auto listed = backups().list();
    // The 72 hours start at 13:00 three days earlier and so touch four calendar days. The ten
    // newest are today's from 12:00 back to 03:00, and each of the three days before adds its last
    // one.
    ASSERT_EQ(listed.size(), 13u);
    EXPECT_EQ(listed[0].madeAt, noon);
    EXPECT_EQ(listed[9].madeAt, noon - 9h);
    // The 23:00 ones of the days before.
    EXPECT_EQ(listed[10].madeAt, noon - 13h);
    // The last backups of the earlier days are 24 hours apart: 13, 37 and 61 hours before noon.
    EXPECT_EQ(listed[11].madeAt, noon - 37h);
    EXPECT_EQ(listed[12].madeAt, noon - 61h);
}

TEST_F(LayoutBackupsTest, HalfBuiltBackupsOfAKilledProcessAreRemovedOnceOld)
{
    make("alpha");
    const fs::path old = home / "backups" / ".incoming-OLD123";
    const fs::path fresh = home / "backups" / ".incoming-NEW456";
    writeFile(old / "layout.json", "[]");
    writeFile(fresh / "layout.json", "[]");
    // Set after the file was written, because creating an entry renews the folder's own date. It
    // is taken from the file system's clock and not from the test's time.
    fs::last_write_time(old, fs::file_time_type::clock::now() - 2h);

    now += 1min;
    // The clean-up is part of making a backup, so a new one with other content is needed to set it
    // off.
    make("beta");
    EXPECT_FALSE(fs::exists(old));
    EXPECT_TRUE(fs::exists(fresh)); // perhaps another process making one right now
}

TEST_F(LayoutBackupsTest, ABackupThatCannotBeWrittenLeavesNothingBehind)
{
    make("alpha");
    now += 1min;
    // The limit on file size applies to a whole process and could not be raised again here, so
    // only a child process takes it on.
    const pid_t child = fork();
    if (child == 0) {
        // A full disk: every file may only be one byte long, so each write fails.
        std::signal(SIGXFSZ, SIG_IGN);
        // Writing beyond the limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored the write returns an error instead, and that is the path under test.
        const rlimit full {1, 1};
        if (setrlimit(RLIMIT_FSIZE, &full) != 0)
            _exit(2);
        // Exit code 0 means that the backup failed as it should, 1 that it was made, and 2 that
        // the limit could not be set. _exit() leaves at once, without running the rest of the
        // tests or any destructor in the child.
        _exit(backups().make(layout_text::parse("beta"), {}) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the backup must fail, and say so";
    EXPECT_EQ(names(backups().list()), std::vector<std::string> {"2027-01-14T12-00-00Z"});
    // Reads the folder itself, because list() leaves out names such as ".incoming-..." and would
    // not show a half-built backup left behind.
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(home / "backups"))
        entries.push_back(entry.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string> {"2027-01-14T12-00-00Z"});
}
