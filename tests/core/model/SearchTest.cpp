#include "support/ModelFixture.h"

#include "model/SearchIndex.h"

using layout_text::apps;

namespace {

class Search : public ModelFixture {
protected:
    std::string results()
    {
        return describe(model().displayedItems().toLayout());
    }
};

} // namespace

TEST(SearchQuery, TrimsAndLowerCases)
{
    EXPECT_EQ(normalizedQuery("  NoTe\n"), "note");
    EXPECT_EQ(normalizedQuery("\xC2\xA0 Key Note\t"), "key note"); // inner spaces stay
    EXPECT_EQ(normalizedQuery("   "), "");
    EXPECT_EQ(normalizedQuery("\xC3\x9C"), "\xC3\xBC"); // Ü → ü
}

TEST_F(Search, PrefixMatchesComeFirstThenLocalizedOrder)
{
    installed = apps("OneNote,Keynote,Notes,Calendar,notebook 10,notebook 9");
    makeModel();
    model().setSearchText("note");
    EXPECT_EQ(results(), "notebook 9,notebook 10,Notes,Keynote,OneNote");
}

TEST_F(Search, AccentsCountAndCaseDoesNot)
{
    installed = apps("M\xC3\xBC" "nze,Munze,Gr\xC3\xBC" "n");
    makeModel();
    model().setSearchText("\xC3\x9C"); // Ü
    EXPECT_EQ(results(), "Gr\xC3\xBCn,M\xC3\xBCnze");
    // A decomposed ü in the query matches a precomposed one in the name.
    model().setSearchText("mu\xCC\x88");
    EXPECT_EQ(results(), "M\xC3\xBCnze");
}

TEST_F(Search, AppsInsideFoldersAreFoundAsPlainTiles)
{
    installed = apps("Gimp,Vim,Zed");
    makeModel("[Tools: Gimp,Vim],Zed");
    model().setSearchText("vi");
    EXPECT_EQ(results(), "Vim");
    model().setSearchText("nothing");
    EXPECT_EQ(results(), "");
    EXPECT_EQ(model().pageCount(model().displayedItems()), 1);
}

TEST_F(Search, SpacesAloneAreNoSearch)
{
    installed = apps("a,b");
    makeModel();
    layOut();
    model().setPage(0);
    model().setSearchText("   ");
    EXPECT_FALSE(model().isSearching());
    EXPECT_EQ(results(), "a,b");
}

TEST_F(Search, BrowsePageIsRestoredWhenTheSearchEnds)
{
    std::string names;
    for (int i = 0; i < 150; ++i)
        names += (i ? ",app" : "app") + std::to_string(i);
    installed = apps(names); // five pages of 35
    makeModel("[Tools: app0,app1]," + names.substr(names.find("app2")));
    layOut();
    model().setPage(3);
    model().openFolder(folderID("Tools"));
    model().setSearchText("a");
    EXPECT_EQ(model().page(), 0);
    EXPECT_FALSE(model().openFolderID());
    model().goToPage(2);
    model().setSearchText("ap");
    EXPECT_EQ(model().page(), 0);
    model().setSearchText("");
    EXPECT_EQ(model().page(), 3);

    // The layout shrank during the search: back to its last page instead.
    model().setSearchText("a");
    model().applyScan(apps("app0,app1,app2"));
    model().setSearchText("");
    EXPECT_EQ(model().page(), 0);
}

TEST_F(Search, ANewScanRecomputesTheSameQuery)
{
    installed = apps("Notes");
    makeModel();
    model().setSearchText("no");
    EXPECT_EQ(results(), "Notes");
    model().applyScan(apps("Notes,Nomad"));
    EXPECT_EQ(results(), "Nomad,Notes");
}

TEST_F(Search, ReturnOpensTheFirstResultOnly)
{
    installed = apps("Notes,Keynote");
    makeModel();
    model().setSearchText("xyz");
    model().launchFirstResult();
    EXPECT_EQ(window.hideCount, 0);
    model().setSearchText("note");
    model().launchFirstResult();
    EXPECT_EQ(window.opened, (std::vector<std::string> {layout_text::pathOf("Notes")}));
}
