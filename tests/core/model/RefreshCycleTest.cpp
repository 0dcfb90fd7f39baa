/*
 * Follows the app list from scan to layout: the first run, stored settings, repeated and deferred
 * scans, and apps that vanish and return. A scan started by refreshApps or willShow waits in the
 * fixture's runner until finishNext completes it, while applyScan hands a result to the model
 * directly. Creating a model already scans, saves and syncs icons, so tests about a later refresh
 * compare with counts taken after creation.
 */
#include "support/ModelFixture.h"

#include <limits>

using layout_text::app;
using layout_text::apps;

namespace {

class RefreshCycle : public ModelFixture { };

} // namespace

TEST_F(RefreshCycle, FirstRunLaysOutEveryAppByNameAndSavesAtOnce)
{
    installed = apps("Zed,alpha,Beta");
    makeModel();
    // The order ignores case; by bytes the capitals would come first, as Beta, Zed, alpha. The
    // saved layout is read without advancing the queue, so this save cannot be a delayed one.
    EXPECT_EQ(layout(), "alpha,Beta,Zed");
    EXPECT_EQ(savedLayout(), "alpha,Beta,Zed");
    EXPECT_EQ(model().appsGeneration(), 1);
    EXPECT_EQ(scanCount, 1);
}

TEST_F(RefreshCycle, ReadsSettingsWithDefaultsForMissingOrUnusableValues)
{
    struct Case {
        std::optional<long long> columns, rows;
        std::optional<std::string> theme;
        long long expectedColumns, expectedRows;
        BackgroundTheme expectedTheme;
    };
    // Zero and negative numbers count as unset and give the default, whereas positive ones are
    // brought into range, so 1 row becomes 2 rather than 5. The huge values guard against
    // narrowing: 2^31 cut to a signed 32-bit number is negative and would wrongly give 7 × 5.
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, 7, 5, BackgroundTheme::blue},
        {9, 6, "green", 9, 6, BackgroundTheme::green},
        {0, -3, "crimson", 7, 5, BackgroundTheme::blue},
        {20, 1, "purple", 12, 2, BackgroundTheme::purple}, // brought within 3…12 × 2…10
        {-5, 0, std::nullopt, 7, 5, BackgroundTheme::blue},
        {1LL << 31, 1LL << 31, std::nullopt, 12, 10, BackgroundTheme::blue},
        {1'000'000'000, 1'000'000'000, std::nullopt, 12, 10, BackgroundTheme::blue},
        {std::numeric_limits<long long>::max(), 2, std::nullopt, 12, 2, BackgroundTheme::blue},
    };
    for (const auto& c : cases) {
        // A fresh store for each case, so that an absent value is really absent and not left over
        // from the case before.
        preferences = MemoryPreferencesStore {};
        if (c.columns)
            preferences.setInteger("gridColumns", *c.columns);
        if (c.rows)
            preferences.setInteger("gridRows", *c.rows);
        if (c.theme)
            preferences.setText("backgroundTheme", *c.theme);
        makeModel();
        EXPECT_EQ(model().columns(), c.expectedColumns);
        EXPECT_EQ(model().rows(), c.expectedRows);
        EXPECT_EQ(model().background(), c.expectedTheme);
        // Reading writes nothing back: an unknown theme stays as the user left it.
        EXPECT_EQ(preferences.text("backgroundTheme"), c.theme);
    }
}

TEST_F(RefreshCycle, HugeStoredGridValuesGiveTheLargestGridEverywhere)
{
    // Their product does not fit in 64 bits; the pages and the folder panel are
    // those of a 12 × 10 grid.
    preferences.setInteger("gridColumns", 1LL << 40);
    preferences.setInteger("gridRows", 1LL << 40);
    installed = apps("[Tools: a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t]");
    makeModel();
    layOut();
    // 12 × 10 holds 120 items, so 121 is the smallest count that needs a second page.
    EXPECT_EQ(model().pageCount(std::size_t {121}), 2);
    EXPECT_EQ(model().metrics(), (GridMetrics {{1440, 900}, 12, 10}));
    EXPECT_EQ(FolderMetrics(20, model().metrics()), FolderMetrics(20, GridMetrics {{1440, 900}, 12, 10}));
    // An assigned -1 is clamped to the minimum of 2, unlike a stored negative value, which falls
    // back to the default of 5. The clamped numbers are what gets stored.
    model().setGrid(1LL << 40, -1);
    EXPECT_EQ(model().columns(), 12);
    EXPECT_EQ(model().rows(), 2);
    EXPECT_EQ(preferences.integer("gridColumns"), 12);
    EXPECT_EQ(preferences.integer("gridRows"), 2);
}

TEST_F(RefreshCycle, UnchangedScanLeavesGenerationLayoutAndIconsAlone)
{
    installed = apps("alpha,Beta");
    makeModel();
    const int savesAfterCreation = saveCount();
    const int syncsAfterCreation = iconSyncs;
    model().refreshApps();
    runner.finishNext();
    EXPECT_EQ(model().appsGeneration(), 1);
    EXPECT_EQ(iconSyncs, syncsAfterCreation);
    EXPECT_EQ(saveCount(), savesAfterCreation);
    EXPECT_FALSE(model().scanning());
}

TEST_F(RefreshCycle, AnUpdatedAppChangesAppsEvenWithTheSamePaths)
{
    installed = apps("alpha,Beta");
    makeModel();
    const int syncsAfterCreation = iconSyncs;
    // The paths stay the same and just the modification time of Beta differs, which must be enough
    // for a new generation and one more icon sync.
    installed[1].modified = Timestamp {std::chrono::seconds(100)};
    model().refreshApps();
    runner.finishNext();
    EXPECT_EQ(model().appsGeneration(), 2);
    EXPECT_EQ(iconSyncs, syncsAfterCreation + 1);
    EXPECT_EQ(model().apps().at(layout_text::pathOf("Beta")).modified, installed[1].modified);
}

TEST_F(RefreshCycle, TwoWillShowsStartOneScan)
{
    installed = apps("alpha");
    makeModel();
    model().willShow();
    model().willShow();
    EXPECT_EQ(runner.pendingCount(), 1u);
    runner.finishNext();
    // The first scan has finished, so this call may start another; the second call above found one
    // still running and added none.
    model().willShow();
    EXPECT_EQ(runner.pendingCount(), 1u);
}

TEST_F(RefreshCycle, WillShowResetsTransientState)
{
    installed = apps("alpha,Beta,Gamma");
    makeModel("alpha,[Tools: Beta,Gamma]");
    layOut();
    model().setSearchText("zzz");
    model().openFolder(folderID("Tools"));
    model().setScrollOffset(40);
    model().setPressedID("a:/apps/alpha.desktop");
    model().willShow();
    EXPECT_EQ(model().searchText(), "");
    EXPECT_FALSE(model().openFolderID());
    EXPECT_FALSE(model().pressedID());
    EXPECT_EQ(model().scrollOffset(), 0);
    // The scan that willShow started is still waiting in the runner.
    EXPECT_TRUE(model().scanning());
}

TEST_F(RefreshCycle, ScansDuringADragWaitAndOnlyTheLastIsApplied)
{
    installed = apps("alpha,Beta,Gamma");
    makeModel();
    model().setDrag(DragInfo {"a:" + layout_text::pathOf("alpha"), LaunchItem::app(layout_text::pathOf("alpha")),
                              std::nullopt, {0, 0}, false});
    model().applyScan(apps("alpha,Beta,Gamma,Delta"));
    // Replaces the first waiting scan instead of queueing behind it, so Delta is gone from what is
    // kept, and the layout stays untouched while the drag lasts.
    model().applyScan(apps("alpha,Beta,Gamma,Epsilon"));
    EXPECT_EQ(layout(), "alpha,Beta,Gamma");
    ASSERT_TRUE(model().deferredScan());
    EXPECT_EQ(model().deferredScan()->back().name, "Epsilon");
}

TEST_F(RefreshCycle, VanishedAppIsRememberedAndReturnsToItsPlace)
{
    installed = apps("a,b,c,d,e,f,g");
    makeModel();
    installed.erase(installed.begin() + 5); // f, at index 5
    model().applyScan(installed);
    EXPECT_EQ(layout(), "a,b,c,d,e,g");
    ASSERT_EQ(model().missingApps().count(layout_text::pathOf("f")), 1u);
    // The vanished app is on disk as well as in memory, so its place can outlast this model.
    EXPECT_EQ(store->loadMissingApps().size(), 1u);

    queue.advance(10 * 86400);
    // Ten days later f comes back at the end of the scan, yet it must return to index 5, between e
    // and g: the remembered place counts, not the scan order.
    installed.push_back(app("f"));
    model().applyScan(installed);
    EXPECT_EQ(layout(), "a,b,c,d,e,f,g");
    EXPECT_TRUE(model().missingApps().empty());
    EXPECT_TRUE(store->loadMissingApps().empty());
}

TEST_F(RefreshCycle, GridAssignmentsStoreTheSettingAndPullThePageBack)
{
    installed = apps("a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z,aa,ab,ac,ad,ae,af,ag,ah,ai,aj,ak,al,am,an");
    makeModel(); // 40 items: two pages of 35
    model().setPage(1);
    // Nine columns by five rows hold 45, so the 40 items fit one page from here on and page 1 no
    // longer exists.
    model().setColumns(9);
    EXPECT_EQ(preferences.integer("gridColumns"), 9);
    model().setRows(6); // 54 per page: one page
    EXPECT_EQ(preferences.integer("gridRows"), 6);
    EXPECT_EQ(model().page(), 0);
}

TEST_F(RefreshCycle, ObserversHearEveryAssignmentOnceTheValueChanged)
{
    installed = apps("a");
    makeModel();
    struct Probe final : LauncherModelObserver {
        explicit Probe(LauncherModel& m) : model(m) { }
        void modelDidChange(const ModelUpdate& update) override
        {
            // Other properties may change too; just the updates that name the page are recorded.
            // The value is read from the model inside the call, so it must already be the new one.
            if (update.changes.has(ModelProperty::page))
                seenPages.push_back(model.page());
        }
        LauncherModel& model;
        std::vector<long long> seenPages;
    } probe(model());
    model().addObserver(&probe);
    // One app makes one page, yet 3 is kept: setPage stores what it is given, while goToPage
    // clamps.
    model().setPage(3);
    model().setPage(3);
    // The model holds a plain pointer to a local object that is destroyed before the fixture, so
    // it has to be removed before the test ends.
    model().removeObserver(&probe);
    EXPECT_EQ(probe.seenPages, (std::vector<long long> {3, 3})) << "an equal value is an assignment too";
}
