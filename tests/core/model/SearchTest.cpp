/*
 * Checks search on two levels. The index is asked directly with normalized queries, and each
 * answer becomes one string that names every hit and how it matched, so order and reason are
 * compared together. The model is then driven as a user would: the fixture's installed
 * applications are set, a model is made from them, and a search text turns its displayed items
 * into results. Later scans, page changes and launches run while that text is still set, to see
 * what a search keeps and what it gives up.
 */
#include "support/ModelFixture.h"

#include "model/SearchIndex.h"

using layout_text::apps;

namespace {

class Search : public ModelFixture {
protected:
    // Outside a search the same call gives the browsed layout, folders included, which is how a
    // test sees that no search is active.
    std::string results()
    {
        return describe(model().displayedItems().toLayout());
    }
};

} // namespace

// Applications as a desktop would list them, with what else they are known by:
// "Name|Generic Name|keyword;keyword|program".
std::vector<AppInfo> described(std::initializer_list<std::string_view> lines)
{
    std::vector<AppInfo> found;
    for (const std::string_view line : lines) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        // Empty fields are kept, so "Root Shell||admin;superuser|rootterm" gives four fields with
        // an empty second one. Each line needs all three bars, as fields 1 to 3 are read below
        // without a check.
        for (std::size_t bar; (bar = line.find('|', start)) != std::string_view::npos; start = bar + 1)
            fields.emplace_back(line.substr(start, bar - start));
        fields.emplace_back(line.substr(start));
        AppInfo app {layout_text::pathOf(fields[0]), fields[0], std::nullopt};
        app.genericName = fields[1];
        for (std::size_t from = 0; from < fields[2].size();) {
            // The last keyword has no semicolon after it, so npos is cut to the field's size. For
            // "text;editor" the ends are 4 and 11, and `from` becomes 12, which ends the loop.
            // Without the cut, npos + 1 would wrap to 0 and the loop would start over. An empty
            // field gives no keywords.
            const std::size_t semicolon = std::min(fields[2].find(';', from), fields[2].size());
            app.keywords.push_back(fields[2].substr(from, semicolon - from));
            from = semicolon + 1;
        }
        app.program = fields[3];
        found.push_back(std::move(app));
    }
    return found;
}

// Built once and shared by reference, so tests must copy it before changing it. The split literals
// are needed: in "\xC3\x89" "cran" the letter c is a hex digit and would otherwise be read as part
// of the escape.
const std::vector<AppInfo>& desktop()
{
    static const std::vector<AppInfo> apps = described({
        "Terminal|Terminal Emulator|shell;prompt;command;commandline|xfce4-terminal",
        "XTerm|Terminal Emulator|shell;prompt;command;commandline|xterm",
        "Console|Terminal|command;prompt;cmd;commandline;run;shell;terminal|kgx",
        "Root Shell||admin;superuser|rootterm",
        "Firefox ESR|Web Browser|Internet;WWW;Browser;Web;Explorer|firefox-esr",
        "Mousepad|Text Editor|text;editor;notepad|mousepad",
        "Text Editor||Text;Plaintext;Write|gnome-text-editor",
        "Calculator||calculation;arithmetic;scientific;financial|gnome-calculator",
        "Files|File Manager|folder;manager;explore;disk;filesystem;nautilus|nautilus",
        "Disk Usage Analyzer||storage;space;cleanup|baobab",
        "Chess|Chess Game||gnome-chess",
        "Cheese|Webcam Booth|photo;video;webcam;camera;selfie|cheese",
        "Team Chat|Instant Messaging|chat;irc|hexchat",
        "\xC3\x89" "cran|Capture d'\xC3\xA9" "cran|Bildschirmfoto;Gr\xC3\xB6\xC3\x9F" "e|screenshot",
    });
    return apps;
}

// "Name[why],Name[why]" in result order.
std::string found(const SearchIndex& index, std::string_view text)
{
    std::string result;
    // A hit's position counts in index.apps(), not in the list of results.
    for (const SearchResult& hit : index.matches(normalizedQuery(text))) {
        result += result.empty() ? "" : ",";
        result += index.apps()[hit.position].name + "[" + std::string(toString(hit.match)) + "]";
    }
    return result;
}

// For "term", XTerm also matches through "Terminal Emulator" but is listed once, by its name, the
// better group. Team Chat comes last because "team" is one wrong letter away. "tem" is too short
// for typos and finds Files only inside "filesystem", and "grösse" finds "Größe" because folding
// turns ß into ss.
TEST(SearchOrder, NamesFirstThenDescriptionsThenProgramsThenTypos)
{
    const SearchIndex index(desktop());
    const struct {
        const char* query;
        const char* expected;
    } cases[] = {
        // Every group at once, each in name order.
        {"term", "Terminal[name prefix],XTerm[name],Console[description],Root Shell[program],Team Chat[typo]"},
        // What people type for the kind of program they want.
        {"terminal", "Terminal[name prefix],Console[description],XTerm[description]"},
        {"browser", "Firefox ESR[description]"},
        {"editor", "Text Editor[name],Mousepad[description]"},
        {"text", "Text Editor[name prefix],Mousepad[description]"},
        {"web", "Cheese[description],Firefox ESR[description]"},
        // The program's name; an application found several ways is listed once, by
        // the best of them.
        {"gnome-calc", "Calculator[program]"},
        {"baobab", "Disk Usage Analyzer[program]"},
        {"nautilus", "Files[description]"},
        {"calc", "Calculator[name prefix]"},
        // Misspelt: a swap, a letter missing, a letter wrong, two slips in a long query.
        {"mousepda", "Mousepad[typo]"},
        {"termnial", "Terminal[typo]"},
        {"firefx", "Firefox ESR[typo]"},
        {"caclulatr", "Calculator[typo]"},
        {"fire fox", "Firefox ESR[typo]"},
        {"chess", "Chess[name prefix],Cheese[typo]"},
        {"Usaeg", "Disk Usage Analyzer[typo]"},
        // Typos only from four letters; no match, no guess.
        {"tem", "Files[description]"},
        {"qqqq", ""},
        // Case and accents as for names: case ignored, accents count.
        {"\xC3\x89" "CRAN", "\xC3\x89" "cran[name prefix]"},
        {"cran", "\xC3\x89" "cran[name]"},
        {"capture d'\xC3\xA9", "\xC3\x89" "cran[description]"},
        {"gr\xC3\xB6sse", "\xC3\x89" "cran[description]"},
        {"screen", "\xC3\x89" "cran[program]"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(found(index, row.query), row.expected) << "query: " << row.query;
}

// A no-break space is trimmed like any other white space, and a query of spaces alone becomes
// empty, which the model takes as no search.
TEST(SearchQuery, TrimsAndLowerCases)
{
    EXPECT_EQ(normalizedQuery("  NoTe\n"), "note");
    EXPECT_EQ(normalizedQuery("\xC2\xA0 Key Note\t"), "key note"); // inner spaces stay
    EXPECT_EQ(normalizedQuery("   "), "");
    EXPECT_EQ(normalizedQuery("\xC3\x9C"), "\xC3\xBC"); // Ü → ü
}

// Names that begin with the query come before those that only contain it. Within a group digits
// compare as numbers, so 9 goes before 10, and case does not separate "notebook" from "Notes".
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

// Results list the application itself, never the folder around it.
TEST_F(Search, AppsInsideFoldersAreFoundAsPlainTiles)
{
    installed = apps("Gimp,Vim,Zed");
    makeModel("[Tools: Gimp,Vim],Zed");
    model().setSearchText("vi");
    EXPECT_EQ(results(), "Vim");
    model().setSearchText("nothing");
    EXPECT_EQ(results(), "");
    // A search without hits still has one page, so page 0 remains a page to be on.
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

// The page to return to is the one browsed when the search began. Going to page 2 of the results
// and changing the query from "a" to "ap" must not replace it.
TEST_F(Search, BrowsePageIsRestoredWhenTheSearchEnds)
{
    std::string names;
    for (int i = 0; i < 150; ++i)
        names += (i ? ",app" : "app") + std::to_string(i);
    // Two applications share the folder, which leaves 149 tiles: four full pages and a fifth with
    // nine.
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
    // Only the folder and app2 are left, a single page, so the remembered page 3 is cut to 0.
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

// The space after "Terminal" is trimmed before matching.
TEST_F(Search, ResultsShowAndOpenAnApplicationFoundByItsKeywordsOrAMisspeltName)
{
    installed = desktop();
    makeModel();
    model().setSearchText("Terminal ");
    EXPECT_EQ(results(), "Terminal,Console,XTerm");
    model().setSearchText("mousepda");
    EXPECT_EQ(results(), "Mousepad");
    model().setSearchText("browser");
    model().launchFirstResult();
    EXPECT_EQ(window.opened, (std::vector<std::string> {layout_text::pathOf("Firefox ESR")}));
}

// Name and path stay the same and only a keyword is added, so comparing names would not be enough
// to notice that the results are out of date.
TEST_F(Search, ANewScanWithOtherKeywordsIsSearchedAnew)
{
    installed = described({"Mousepad|Text Editor|text|mousepad"});
    makeModel();
    model().setSearchText("notepad");
    EXPECT_EQ(results(), "");
    model().applyScan(described({"Mousepad|Text Editor|text;notepad|mousepad"}));
    EXPECT_EQ(results(), "Mousepad");
}

// With no result nothing is opened and the window is not hidden. With two, Notes opens because a
// name that begins with the query comes first.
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
