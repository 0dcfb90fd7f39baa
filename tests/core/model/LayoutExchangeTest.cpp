/*
 * Checks the layout document from both ends: what an export writes, and what an import accepts,
 * changes and leaves alone. The free helpers build a valid JSON document that a test then alters,
 * and the fixture adds apps under the home folder and an import that returns the error text.
 * Accepted documents are compared with the resulting items, grid, saves and animation curves;
 * rejected ones must leave even a running drag undisturbed. Several tests start a drag first and
 * advance the queue after the import, because a move still waiting for its dwell would only show
 * up then.
 */
#include "EditingFixture.h"

#include "catalog/Timestamp.h"
#include "localization/L.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <regex>

using nlohmann::json;

namespace {

// The whole description is compared, so every kind of rejected document must give this same text.
const std::string notALayout = "The file is not a Tilewarden layout.";

// A well-formed document; tests take members away or change them.
json document(json items, long long columns = 7, long long rows = 5)
{
    // A braced list whose elements are all pairs starting with a string becomes a JSON object, so
    // this gives six named members. The default grid of 7 × 5 is within the limits and passes an
    // import unchanged.
    return json {{"format", "tilewarden-layout"},
                 {"version", 1},
                 {"exportedAt", "2025-01-31T09:05:07Z"},
                 {"columns", columns},
                 {"rows", rows},
                 {"items", std::move(items)}};
}

json appItem(const std::string& path)
{
    // The doubled braces matter: they give {"app": {"_0": path}}, while a single pair would turn
    // the inner value into the array ["_0", path].
    return json {{"app", {{"_0", path}}}};
}

json folderItem(const std::string& name, std::vector<std::string> apps)
{
    // Each call makes a new id, so a test that compares ids needs a folder built with a fixed one.
    return json {{"folder", {{"_0", {{"id", Uuid::random().toString()}, {"name", name}, {"apps", apps}}}}}};
}

class LayoutExchange : public EditingFixture {
protected:
    std::string homeApp(std::string_view name) const
    {
        return home.str() + "/Applications/" + std::string(name) + ".desktop";
    }

    // Gimp and Vim in the home folder's Applications, Zed elsewhere, and Sib in a
    // sibling folder whose name begins with the home folder's name.
    void makeHomeModel()
    {
        // The order counts: the layout below picks Zed by index 2 and Sib by index 3.
        installed = {{homeApp("Gimp"), "Gimp", std::nullopt},
                     {homeApp("Vim"), "Vim", std::nullopt},
                     {"/usr/share/applications/Zed.desktop", "Zed", std::nullopt},
                     {home.str() + "2/Applications/Sib.desktop", "Sib", std::nullopt}};
        makeModel();
        layOut();
        // A fixed id lets the export test compare its exact text, upper-case letters included.
        Folder tools {*Uuid::parse("0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9"), "Tools", {homeApp("Gimp"), homeApp("Vim")}};
        model().setItems({LaunchItem::folder(tools), LaunchItem::app(installed[3].path), LaunchItem::app(installed[2].path)});
    }

    // Nothing when the import succeeds, else the text of its error.
    std::optional<std::string> import(const json& doc)
    {
        // dump() throws on text that is not valid UTF-8, so malformed bytes have to go to
        // importLayout directly.
        const auto imported = model().importLayout(doc.dump());
        return imported ? std::nullopt : std::optional(imported.error().description);
    }
};

} // namespace

TEST_F(LayoutExchange, ExportWritesSortedMembersHomeRelativePathsAndWholeSeconds)
{
    makeHomeModel();
    const auto data = model().exportLayoutData();
    ASSERT_TRUE(data) << data.error().description;
    const std::string& text = data.value();
    const json doc = json::parse(text);

    EXPECT_EQ(doc.size(), 6U);
    EXPECT_EQ(doc["format"], "tilewarden-layout");
    EXPECT_EQ(doc["version"], 1);
    EXPECT_EQ(doc["columns"], 7);
    EXPECT_EQ(doc["rows"], 5);
    // The queue is not advanced between the export and this check, so both read the same time.
    EXPECT_EQ(doc["exportedAt"], timestamp::iso8601(queue.now()));
    EXPECT_TRUE(std::regex_match(doc["exportedAt"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));

    const json& folder = doc["items"][0]["folder"]["_0"];
    // Both elements are plain strings rather than pairs, so this braced list becomes a JSON array.
    EXPECT_EQ(folder["apps"], json({"~/Applications/Gimp.desktop", "~/Applications/Vim.desktop"}));
    EXPECT_EQ(folder["id"], "0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9");
    EXPECT_EQ(folder["name"], "Tools");
    // Only the home folder followed by "/" is cut.
    EXPECT_EQ(doc["items"][1]["app"]["_0"], home.str() + "2/Applications/Sib.desktop");
    EXPECT_EQ(doc["items"][2]["app"]["_0"], "/usr/share/applications/Zed.desktop");

    // Pretty-printed, one member per line, members in name order at every depth.
    EXPECT_NE(text.find("\n  \"columns\": 7,\n"), std::string::npos) << text;
    // Zero works as the start because the opening brace puts the first key beyond position 0. Each
    // search finds the first occurrence, so "apps", "id" and "name" are those of the Tools folder,
    // nested between "items" and "rows". The quotes belong to the search text and keep "apps" from
    // matching the "app" of a single item.
    std::size_t last = 0;
    for (const char* key : {"\"columns\"", "\"exportedAt\"", "\"format\"", "\"items\"", "\"apps\"", "\"id\"",
                            "\"name\"", "\"rows\"", "\"version\""}) {
        const std::size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last) << key;
        last = at;
    }
}

TEST_F(LayoutExchange, ExportThenImportRestoresLayoutGridAndFirstPage)
{
    // The record must be in the store before the model is made, so that the model starts out with
    // a missing app for the import to clear.
    ASSERT_TRUE(store->saveMissingAppsAndWait({{homeApp("Gone"), {std::nullopt, 1, queue.now()}}}));
    makeHomeModel();
    ASSERT_FALSE(model().missingApps().empty());
    model().setGrid(8, 6);
    const Layout original = model().items();
    const auto data = model().exportLayoutData();
    ASSERT_TRUE(data);

    // Order, grid and search text all move away from the exported state, so the checks below can't
    // pass on values that were simply never touched.
    model().sortByName();
    ASSERT_NE(model().items(), original);
    model().setGrid(5, 4);
    model().setSearchText("Vi");
    // Attached after the preparations, the recorder sees only the changes made by the import.
    CurveRecorder curves(model());
    const int saves = saveCount();
    const int scans = scanCount;
    EXPECT_TRUE(model().importLayout(data.value()));

    EXPECT_EQ(model().items(), original);
    EXPECT_EQ(model().columns(), 8);
    EXPECT_EQ(model().rows(), 6);
    EXPECT_EQ(model().page(), 0);
    EXPECT_EQ(model().searchText(), "");
    EXPECT_TRUE(model().missingApps().empty());
    EXPECT_FALSE(std::filesystem::exists(store->missingAppsPath()));
    EXPECT_EQ(saveCount(), saves + 1);
    EXPECT_EQ(savedLayout(), describe(original));
    EXPECT_EQ(scanCount, scans);
    // An update carries one curve for all its properties. Items and grid share this spring, while
    // the page has its own and so arrives in a separate update. The last curve counts, as a
    // property may change more than once.
    const auto importSpring = AnimationCurve::spring(0.4, 0.85, 0);
    EXPECT_EQ(curves.curvesOf(ModelProperty::items).back(), importSpring);
    EXPECT_EQ(curves.curvesOf(ModelProperty::columns).back(), importSpring);
    EXPECT_EQ(curves.curvesOf(ModelProperty::rows).back(), importSpring);
    EXPECT_EQ(curves.curvesOf(ModelProperty::page).back(), AnimationCurve::spring(0.42, 0.86, 0));
}

TEST_F(LayoutExchange, HomeRelativePathsLandInThisAccountsHome)
{
    installed = {{homeApp("Gimp"), "Gimp", std::nullopt}, {"/opt/Zed.desktop", "Zed", std::nullopt}};
    makeModel();
    // Written on another machine, by a user with another home folder.
    ASSERT_EQ(import(document({appItem("/opt/Zed.desktop"), appItem("~/Applications/Gimp.desktop")})), std::nullopt);
    EXPECT_EQ(allPaths(model().items()), (std::vector<std::string> {"/opt/Zed.desktop", homeApp("Gimp")}));
}

TEST_F(LayoutExchange, TheGridIsClampedToWhatTheLauncherOffers)
{
    struct Case {
        long long columns, rows, expectedColumns, expectedRows;
    };
    // Columns are held to 3–12 and rows to 2–10, each on its own: 20 × 1 becomes 12 × 2, and -4 ×
    // 0 becomes 3 × 2. The last two cases lie inside or exactly on the limits and stay as they
    // are.
    const Case cases[] = {{20, 1, 12, 2}, {1, 20, 3, 10}, {-4, 0, 3, 2}, {8, 6, 8, 6}, {12, 10, 12, 10}};
    for (const auto& c : cases) {
        start("Alpha,Beta");
        ASSERT_EQ(import(document({appItem(pathOf("Alpha")), appItem(pathOf("Beta"))}, c.columns, c.rows)),
                  std::nullopt);
        EXPECT_EQ(model().columns(), c.expectedColumns) << c.columns << "x" << c.rows;
        EXPECT_EQ(model().rows(), c.expectedRows) << c.columns << "x" << c.rows;
        // The clamped number is stored, not the one from the document.
        EXPECT_EQ(preferences.integer("gridColumns"), c.expectedColumns);
        EXPECT_EQ(preferences.integer("gridRows"), c.expectedRows);
    }
}

TEST_F(LayoutExchange, RejectedDocumentsLeaveTheModelUntouched)
{
    const json items = json::array({appItem(pathOf("Alpha"))});
    // Removing one member from a valid document leaves that member as the only reason for the
    // rejection.
    auto without = [&](const char* name) {
        json doc = document(items);
        doc.erase(name);
        return doc.dump();
    };
    auto with = [&](const char* name, json value) {
        json doc = document(items);
        doc[name] = std::move(value);
        return doc.dump();
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"not JSON", "this is not JSON"},
        {"empty", ""},
        {"an array", json::array().dump()},
        {"another format tag", with("format", "springboard-layout")},
        {"no version", without("version")},
        {"no format", without("format")},
        {"no exportedAt", without("exportedAt")},
        {"no columns", without("columns")},
        {"no rows", without("rows")},
        {"no items", without("items")},
        {"fractional seconds", with("exportedAt", "2025-01-31T09:05:07.250Z")},
        {"a date in words", with("exportedAt", "31 January 2025")},
        {"columns as text", with("columns", "7")},
        {"rows with a fraction", with("rows", 5.5)},
        {"an item with two cases", with("items", json::parse(R"([{"app": {"_0": "/a"}, "folder": {}}])"))},
        {"an unknown item", with("items", json::parse(R"([{"widget": {"_0": "/a"}}])"))},
        {"a folder without an id", with("items", json::parse(R"([{"folder": {"_0": {"name": "X", "apps": []}}}])"))},
        {"items as an object", with("items", json::object())},
        {"invalid UTF-8", "{\"format\": \"tilewarden-layout\xff\"}"},
    };

    start("Alpha,Beta,[Tools: Gimp,Vim]");
    // A drag resting over the second slot: Alpha moves there once the dwell is over.
    pickUp(icon(0), offset(icon(1), 0, 60));
    // The pointer is 60 points below Beta's icon centre, thus 48 below the cell centre. That is
    // inside the half height of 70.8, so the drag stays over slot 1, yet far enough from the icon
    // to wait for a move rather than a grouping.
    ASSERT_EQ(pendingDwell(), "move:1");
    model().setSearchText("Al");
    CurveRecorder curves(model());
    const int saves = saveCount();
    // All documents go to the same model in turn, so a side effect of any one of them shows in the
    // checks after the loop.
    for (const auto& c : cases) {
        const auto imported = model().importLayout(c.bytes);
        ASSERT_FALSE(imported) << c.what;
        EXPECT_EQ(imported.error().description, notALayout) << c.what;
    }
    EXPECT_TRUE(curves.changes.empty());
    EXPECT_EQ(layout(), "Alpha,Beta,[Tools: Gimp,Vim]");
    EXPECT_EQ(model().searchText(), "Al");
    EXPECT_EQ(pendingDwell(), "move:1");
    EXPECT_EQ(saveCount(), saves);
    queue.advance(1);
    EXPECT_EQ(layout(), "Beta,Alpha,[Tools: Gimp,Vim]") << "the dwell ran out as if nothing had been imported";
}

TEST_F(LayoutExchange, TheEarlierFormatTagAndOtherVersionsAreAccepted)
{
    for (const auto& [format, version] : {std::pair {"vantorelle-layout", 1}, std::pair {"tilewarden-layout", 7}}) {
        start("Alpha,Beta");
        // The order is the reverse of the starting layout, which proves that the document was
        // applied and not just accepted without an error.
        json doc = document({appItem(pathOf("Beta")), appItem(pathOf("Alpha"))});
        doc["format"] = format;
        doc["version"] = version;
        EXPECT_EQ(import(doc), std::nullopt) << format;
        EXPECT_EQ(layout(), "Beta,Alpha") << format;
    }
}

TEST_F(LayoutExchange, AppsTheDocumentLacksGoToOtherAppsOrStayPlain)
{
    layout_text::apps("Zed,alpha,Beta").swap(installed);
    makeModel();
    ASSERT_EQ(import(document({folderItem("Tools", {"/gone/Gimp.desktop", "/gone/Vim.desktop"}),
                               appItem("/gone/Emacs.desktop")})),
              std::nullopt);
    // None of the document's apps is installed: Tools stays as an empty folder, and the plain
    // Emacs item disappears. The three installed apps are gathered in a new folder, sorted without
    // regard to case.
    EXPECT_EQ(layout(), "[Tools:],[Other Apps: alpha,Beta,Zed]");

    // Now only Zed is left over, and a single app is appended as a plain item instead of getting a
    // folder. The folders of the previous import are gone, since the document replaces the layout.
    ASSERT_EQ(import(document({appItem(pathOf("alpha")), appItem(pathOf("Beta"))})), std::nullopt);
    EXPECT_EQ(layout(), "alpha,Beta,Zed");
}

TEST_F(LayoutExchange, TheOtherAppsFolderIsNamedInTheCurrentLanguage)
{
    layout_text::apps("Zed,alpha").swap(installed);
    makeModel();
    L::setLanguage(AppLanguage::de);
    const auto error = import(document(json::array()));
    // The language is global, and a failed ASSERT leaves the test at once, so English is restored
    // before the result is checked.
    L::setLanguage(AppLanguage::en);
    ASSERT_EQ(error, std::nullopt);
    EXPECT_EQ(layout(), "[Weitere Apps: alpha,Zed]");
}

TEST_F(LayoutExchange, ImportEndsTheDragTheHighlightTheOpenFolderAndThePendingAction)
{
    start("Alpha,Beta,[Tools: Gimp,Vim]");
    // A drag whose move to the second slot waits for its dwell.
    pickUp(icon(0), offset(icon(1), 0, 60));
    ASSERT_EQ(pendingDwell(), "move:1");
    model().openFolder(folderID("Tools"));
    // The highlight is set by hand, because the drag is waiting for a move and would not raise one
    // itself.
    model().setMergeTargetID("a:" + pathOf("Beta"));
    ASSERT_EQ(import(document({appItem(pathOf("Beta"))})), std::nullopt);
    EXPECT_FALSE(model().drag());
    EXPECT_FALSE(model().mergeTargetID());
    EXPECT_FALSE(model().openFolderID());
    EXPECT_FALSE(pendingDwell());
    queue.advance(1);
    // Alpha would have moved by now had the dwell survived. Gimp and Vim join it in the new folder
    // because the document lacks their Tools folder too.
    EXPECT_EQ(layout(), "Beta,[Other Apps: Alpha,Gimp,Vim]");
}

TEST_F(LayoutExchange, AHomeGivenWithATrailingSlashIsTheSameFolderAndOtherUsersTildesStay)
{
    const std::string otherUsers = "~ann/Applications/Vim.desktop";
    installed = {{homeApp("Gimp"), "Gimp", std::nullopt}, {otherUsers, "Vim", std::nullopt}};
    // This model is built by hand to give it a home folder ending in a slash; queue, store and
    // preferences remain those of the fixture.
    LauncherModelEnvironment environment {
        .mainQueue = queue,
        .clock = queue,
        .preferences = preferences,
        .backgroundRunner = runner,
        .layoutStore = *store,
        .scan = [this] { return installed; },
        .syncIcons = {},
        .homeFolder = [this] { return home.str() + "/"; },
    };
    LauncherModel own(std::move(environment));
    own.setItems({LaunchItem::app(otherUsers), LaunchItem::app(homeApp("Gimp"))});

    const auto data = own.exportLayoutData();
    ASSERT_TRUE(data);
    const json doc = json::parse(data.value());
    EXPECT_EQ(doc["items"][0]["app"]["_0"], otherUsers);
    EXPECT_EQ(doc["items"][1]["app"]["_0"], "~/Applications/Gimp.desktop");

    // Were "~ann" read as some home folder, Vim would be missing from the document
    // and come back last.
    ASSERT_TRUE(own.importLayout(data.value()));
    EXPECT_EQ(allPaths(own.items()), (std::vector<std::string> {otherUsers, homeApp("Gimp")}));
}

TEST_F(LayoutExchange, AnUnwritablePathFailsTheExportWithTheWritersError)
{
    start("Alpha");
    // The byte 0xFF never occurs in UTF-8, so the path can be held as an item but not written as
    // JSON.
    model().setItems({LaunchItem::app("/apps/Bad\xff.desktop")});
    const auto data = model().exportLayoutData();
    ASSERT_FALSE(data);
    EXPECT_NE(data.error().description.find("UTF-8"), std::string::npos) << data.error().description;
}
