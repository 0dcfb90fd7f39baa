/*
 * Checks that applications which vanish and come back within thirty days regain their old place.
 * Reconciling with the installed applications gives the next layout; restoreReturning compares it
 * with the previous one, records what vanished, puts returning applications back and drops expired
 * records. Its layout and its records belong together and both go into the next scan, which
 * Launcher takes care of, while the table of single scans calls restoreReturning directly. Layouts
 * and records are written as short texts, and results are turned back into such texts for
 * comparison.
 */
#include "catalog/LayoutReconciler.h"
#include "catalog/NameCollation.h"
#include "core/catalog/LayoutText.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <utility>

using LayoutReconciler::MissingApp;
using LayoutReconciler::MissingApps;
using LayoutReconciler::reconcile;
using LayoutReconciler::restoreReturning;
using layout_text::appPath;
using layout_text::folderId;
using layout_text::installedOf;
using layout_text::layoutOf;

namespace {

// The fixed clock: day 0 is an arbitrary scan time.
const Timestamp dayZero = timestamp::fromSecondsSinceReferenceDate(760'000'000);

// Takes fractions of a day and negative days: day(-1) is 86,400 seconds before the fixed clock.
Timestamp day(double n)
{
    return dayZero + std::chrono::duration_cast<Timestamp::duration>(std::chrono::duration<double>(n * 86'400));
}

// folder "" means top level.
MissingApp record(const char* folder, long long index, double sinceDay)
{
    // The index counts from 0 inside the folder, or on the top level when there is none. It is
    // signed and unchecked, so tests can pass -3 or 99.
    return {*folder ? std::optional(folderId(folder)) : std::nullopt, index, day(sinceDay)};
}

MissingApps memory(std::initializer_list<std::pair<const char*, MissingApp>> records)
{
    MissingApps result;
    // If a name is given twice, emplace keeps the first record.
    for (const auto& [name, app] : records)
        result.emplace(appPath(name), app);
    return result;
}

// "Gimp at Tools 0 since day 3; Vim at 5 since day 0", folders by name.
std::string describeMissing(const MissingApps& missing)
{
    std::ostringstream text;
    // Records come out in the order of the map, so the expected texts name Yak before Zed whatever
    // their indexes are.
    for (const auto& [path, app] : missing) {
        if (text.tellp() > 0)
            text << "; ";
        std::string name = path.substr(path.rfind('/') + 1);
        // Gimp.desktop becomes Gimp. The file name must have a dot: without one rfind gives npos,
        // and resize throws.
        name.resize(name.rfind('.'));
        text << name << " at ";
        if (app.folderID) {
            const char* folderName = "?";
            // An id cannot be turned back into a name, so the ids of the known names are tried in
            // turn. A test with another folder has to add its name here, or the text shows a
            // question mark.
            for (const char* known : {"Tools", "Games", "Gone"}) {
                if (folderId(known) == *app.folderID)
                    folderName = known;
            }
            text << folderName << ' ';
        }
        text << app.index << " since day "
             << std::chrono::duration<double>(app.since - dayZero).count() / 86'400;
    }
    return text.str();
}

// What the model does after every scan: reconcile, then let returning
// applications back in.
struct Launcher {
    Layout layout;
    MissingApps missing;

    void scan(const char* installed, Timestamp now)
    {
        // The result is not assigned to layout yet: restoreReturning needs the layouts before and
        // after the scan, since only their difference shows what vanished and what is new.
        const Layout next = reconcile(layout, installedOf(installed), std::nullopt);
        auto result = restoreReturning(layout, next, missing, now);
        // From here on the previous layout is gone. Replacing only one of the two members would
        // leave records that do not fit the layout.
        layout = std::move(result.items);
        missing = std::move(result.missing);
    }
};

class RestoreReturning : public ::testing::Test {
protected:
    // Applications without a record are appended in name order, which depends on the locale, so it
    // is fixed for each test.
    void SetUp() override { name_collation::setCollationLocale("en"); }
    void TearDown() override { name_collation::setCollationLocale(""); }
};

} // namespace

TEST_F(RestoreReturning, ADeletedAppComesBackToItsPlaceWithinThirtyDays)
{
    Launcher launcher {layoutOf("A,B,C,D,E,Gimp,F,G"), {}};
    // Gimp is counted from 0 behind A to E, which gives the recorded index 5.
    launcher.scan("A,B,C,D,E,F,G", day(0));
    EXPECT_EQ(describe(launcher.layout), "A,B,C,D,E,F,G");
    EXPECT_EQ(describeMissing(launcher.missing), "Gimp at 5 since day 0");

    // Still missing later: the record keeps the day it first went missing.
    launcher.scan("A,B,C,D,E,F,G", day(5));
    EXPECT_EQ(describeMissing(launcher.missing), "Gimp at 5 since day 0");

    launcher.scan("A,B,C,D,E,Gimp,F,G", day(10));
    EXPECT_EQ(describe(launcher.layout), "A,B,C,D,E,Gimp,F,G");
    EXPECT_EQ(describeMissing(launcher.missing), "");
}

TEST_F(RestoreReturning, AfterThirtyDaysAReturningAppIsJustNew)
{
    // A record is good while it is less than thirty days old. One second before day 30, at
    // 2,591,999 seconds, Gimp still returns to index 5; at 2,592,000 seconds it is appended like a
    // new application.
    const struct {
        double returnsOnDay;
        const char* expected;
    } cases[] = {
        {10, "A,B,C,D,E,Gimp,F,G"},
        {30 - 1.0 / 86'400, "A,B,C,D,E,Gimp,F,G"},
        {30, "A,B,C,D,E,F,G,Gimp"},
        {31, "A,B,C,D,E,F,G,Gimp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.returnsOnDay);
        Launcher launcher {layoutOf("A,B,C,D,E,Gimp,F,G"), {}};
        launcher.scan("A,B,C,D,E,F,G", day(0));
        // Gimp is last among the installed applications, so its old place can come only from the
        // record.
        launcher.scan("A,B,C,D,E,F,G,Gimp", day(c.returnsOnDay));
        EXPECT_EQ(describe(launcher.layout), c.expected);
        // A record is gone afterwards whether it was used or had expired.
        EXPECT_EQ(describeMissing(launcher.missing), "");
    }
}

TEST_F(RestoreReturning, ARecordDatedInTheFutureKeepsItsPlaceThirtyDaysFromNow)
{
    // Written while the clock was a year ahead.
    Launcher launcher {layoutOf("A,B"), memory({{"Gimp", record("", 1, 365)}})};
    // Taken as written, the record would last until day 395. The first scan moves its date back to
    // day 0, and the thirty days run from there.
    launcher.scan("A,B", day(0));
    EXPECT_EQ(describeMissing(launcher.missing), "Gimp at 1 since day 0");
    launcher.scan("A,B", day(29));
    EXPECT_EQ(describeMissing(launcher.missing), "Gimp at 1 since day 0");
    launcher.scan("A,B,Gimp", day(30));
    // On day 30 the record has expired, so Gimp is appended; with a live record the result would
    // be A,Gimp,B.
    EXPECT_EQ(describe(launcher.layout), "A,B,Gimp");
    EXPECT_EQ(describeMissing(launcher.missing), "");
}

TEST_F(RestoreReturning, AFolderKeptForItsOnlyMemberGoesWhenTheRecordExpires)
{
    Launcher launcher {layoutOf("A,[Tools: Gimp],B"), {}};
    launcher.scan("A,B", day(0));
    // The empty folder stays because a live record still points to it.
    EXPECT_EQ(describe(launcher.layout), "A,[Tools:],B");
    EXPECT_EQ(describeMissing(launcher.missing), "Gimp at Tools 0 since day 0");

    // A copy lets both outcomes, return and expiry, start from the same state.
    Launcher returning = launcher;
    returning.scan("A,B,Gimp", day(10));
    EXPECT_EQ(describe(returning.layout), "A,[Tools: Gimp],B");
    EXPECT_EQ(describeMissing(returning.missing), "");

    launcher.scan("A,B", day(29));
    EXPECT_EQ(describe(launcher.layout), "A,[Tools:],B");
    launcher.scan("A,B", day(31));
    EXPECT_EQ(describe(launcher.layout), "A,B");
    EXPECT_EQ(describeMissing(launcher.missing), "");
}

TEST_F(RestoreReturning, AFolderLeftWithOneMemberGivesWayToItWhenTheRecordExpires)
{
    Launcher launcher {layoutOf("A,[Tools: Gimp,Vim],B"), {}};
    launcher.scan("A,B,Vim", day(0));
    EXPECT_EQ(describe(launcher.layout), "A,[Tools: Vim],B");
    // With the record expired, nothing is expected back into Tools. Its last member takes the
    // folder's own position, index 1, and is not moved to the end.
    launcher.scan("A,B,Vim", day(31));
    EXPECT_EQ(describe(launcher.layout), "A,Vim,B");
}

TEST_F(RestoreReturning, AppsThatVanishedTogetherReturnInTheirOldOrder)
{
    // Appended as new they would sort as Yak,Zed; they sat as Zed,Yak.
    Launcher launcher {layoutOf("A,B,C,Zed,Yak,D,E"), {}};
    launcher.scan("A,B,C,D,E", day(0));
    EXPECT_EQ(describeMissing(launcher.missing), "Yak at 4 since day 0; Zed at 3 since day 0");
    // Placing the lower index first gives A,B,C,Zed,D,E and then Yak at 4 behind Zed. The other
    // way round, Yak would go in at 4 before Zed shifts it, giving A,B,C,Zed,D,Yak,E.
    launcher.scan("A,B,C,D,E,Yak,Zed", day(2));
    EXPECT_EQ(describe(launcher.layout), "A,B,C,Zed,Yak,D,E");
    EXPECT_EQ(describeMissing(launcher.missing), "");
}

TEST_F(RestoreReturning, SingleScanCases)
{
    // Where Gimp at 0 and Vim at -5 tie, both count as 0: Gimp goes in first and Vim then lands in
    // front of it. Sorting by the raw numbers would give Gimp,Vim. With index 99, Gimp leaves its
    // place in the next layout before it is appended, so it ends up behind Zed.
    const struct {
        const char* what;
        // An application returns only if it is absent here, present in the next layout and has a
        // record. If it is present in both, it stays put and its record is left alone.
        const char* previous;
        const char* next;
        MissingApps missing;
        const char* expected;
        const char* expectedMissing;
    } cases[] = {
        {"a record whose folder is gone returns at its index on the top level", "A,B,C", "A,B,C,Gimp",
         memory({{"Gimp", record("Gone", 1, -1)}}), "A,Gimp,B,C", ""},
        {"an index beyond the end appends", "A,B,C", "A,B,C,Gimp,Zed", memory({{"Gimp", record("", 99, -1)}}),
         "A,B,C,Zed,Gimp", ""},
        {"an index beyond the folder's end appends to the folder", "A,[Tools: Vim]", "A,[Tools: Vim],Gimp",
         memory({{"Gimp", record("Tools", 7, -1)}}), "A,[Tools: Vim,Gimp]", ""},
        {"a negative index counts as 0", "A,B", "A,B,Gimp", memory({{"Gimp", record("", -3, -1)}}), "Gimp,A,B", ""},
        {"a negative index in a folder counts as 0", "A,[Tools: Vim]", "A,[Tools: Vim],Gimp",
         memory({{"Gimp", record("Tools", -1, -1)}}), "A,[Tools: Gimp,Vim]", ""},
        {"a negative index ties with 0 when ordering returns", "A,B", "A,B,Gimp,Vim",
         memory({{"Gimp", record("", 0, -1)}, {"Vim", record("", -5, -1)}}), "Vim,Gimp,A,B", ""},
        {"a record dated in the future is kept, dated now", "A,B", "A,B", memory({{"Gimp", record("", 1, 5)}}),
         "A,B", "Gimp at 1 since day 0"},
        {"a record dated in the future still brings its app back", "A,B", "A,B,Gimp",
         memory({{"Gimp", record("", 1, 5)}}), "A,Gimp,B", ""},
        {"an expired record lets its app stay at the end", "A,B", "A,B,Gimp", memory({{"Gimp", record("", 1, -30)}}),
         "A,B,Gimp", ""},
        {"moving inside the layout is not vanishing", "A,[Tools: Gimp]", "A,Gimp,[Tools:]", {}, "A,Gimp,[Tools:]", ""},
        {"vanishing again replaces an older record", "A,Gimp", "A", memory({{"Gimp", record("Tools", 3, -10)}}), "A",
         "Gimp at 1 since day 0"},
        {"a path named twice is remembered where it was last", "Gimp,A,[Tools: B,Gimp]", "A,[Tools: B]", {},
         "A,[Tools: B]", "Gimp at Tools 1 since day 0"},
        {"an app that was in the layout before is not returning", "A,Gimp", "A,Gimp",
         memory({{"Gimp", record("", 0, -1)}}), "A,Gimp", "Gimp at 0 since day -1"},
        {"a folder another record still waits for stays", "A,[Tools:]", "A,[Tools:]",
         memory({{"Gimp", record("Tools", 0, -31)}, {"Vim", record("Tools", 1, -1)}}), "A,[Tools:]",
         "Vim at Tools 1 since day -1"},
        {"a folder with two members stays when its record expires", "A,[Tools: Vim,Zed]", "A,[Tools: Vim,Zed]",
         memory({{"Gimp", record("Tools", 0, -31)}}), "A,[Tools: Vim,Zed]", ""},
        {"only folders of expired records are dissolved", "[Games:],[Tools: Vim]", "[Games:],[Tools: Vim]",
         memory({{"Gimp", record("Tools", 0, -31)}}), "[Games:],Vim", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The two layouts are built separately, but a folder name gives the same id in both and in
        // the records; otherwise no record would find its folder.
        const auto result = restoreReturning(layoutOf(c.previous), layoutOf(c.next), c.missing, day(0));
        EXPECT_EQ(describe(result.items), c.expected);
        EXPECT_EQ(describeMissing(result.missing), c.expectedMissing);
    }
}

TEST_F(RestoreReturning, RecordsMatchCanonicallyEquivalentPaths)
{
    // Both spell é, once as one code point and once as e with a combining accent. The bytes
    // differ, so a plain string lookup would miss the record.
    const std::string precomposed = "/apps/Caf\xC3\xA9.desktop";
    const std::string decomposed = "/apps/Cafe\xCC\x81.desktop";
    const Layout next {LaunchItem::app("/apps/A.desktop"), LaunchItem::app(decomposed)};
    const MissingApps missing {{precomposed, record("", 0, -1)}};
    const auto result = restoreReturning(layoutOf("A"), next, missing, day(0));
    ASSERT_EQ(result.items.size(), 2u);
    // The application moves to index 0 but keeps the path of the current scan, not the spelling in
    // the record.
    EXPECT_EQ(*result.items[0].appPath(), decomposed);
    // The record is used up although its key has other bytes than the path that matched it.
    EXPECT_TRUE(result.missing.empty());
}
