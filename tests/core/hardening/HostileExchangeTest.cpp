// Exchange documents from anywhere: whatever they list, the layout ends up holding
// exactly the installed applications, nothing is opened, and the result is saved.
#include "support/ModelFixture.h"

#include "catalog/AtomicFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

using nlohmann::json;

namespace {

// Wraps the items in a complete envelope, so an import can stumble only over the items themselves
// and not over a missing header.
json document(json items)
{
    return json {{"format", "tilewarden-layout"}, {"version", 1}, {"exportedAt", "2025-01-31T09:05:07Z"},
                 {"columns", 7}, {"rows", 5}, {"items", std::move(items)}};
}

// The doubled braces make nlohmann build an object: a list of pairs that each start with a string
// becomes {"app":{"_0":path}}, not nested arrays.
json appItem(const std::string& path)
{
    return json {{"app", {{"_0", path}}}};
}

// Draws a fresh random id on each call, so two folders never share an identity by construction.
// The app paths go in unfiltered.
json folderItem(const std::string& name, const std::vector<std::string>& apps)
{
    return json {{"folder", {{"_0", {{"id", Uuid::random().toString()}, {"name", name}, {"apps", apps}}}}}};
}

class HostileExchange : public ModelFixture {
protected:
    // Installs one application under the home folder and one system-wide, so a document can be
    // tried with both "~/" paths and absolute ones.
    void makeInstalledModel()
    {
        installed = {{home.str() + "/.local/share/applications/gimp.desktop", "Gimp", std::nullopt},
                     {"/usr/share/applications/zed.desktop", "Zed", std::nullopt}};
        makeModel();
        layOut();
    }

    // Sorted, because the order of tiles is not under test. Duplicates are kept, so an application
    // placed twice makes the comparison fail.
    std::vector<std::string> installedPaths() const
    {
        std::vector<std::string> paths;
        for (const auto& app : installed)
            paths.push_back(app.path);
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    std::vector<std::string> layoutPaths()
    {
        auto paths = allPaths(model().items());
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // The layout holds each installed application once and nothing else, nothing was
    // opened, and the file on disk says the same.
    void expectOnlyInstalledAndSaved()
    {
        EXPECT_EQ(layoutPaths(), installedPaths());
        EXPECT_EQ(window.hideCount, 0);
        EXPECT_TRUE(window.opened.empty());
        EXPECT_EQ(store->loadLayout(), model().items());
    }
};

TEST_F(HostileExchange, PathsNotInstalledAndTildeTricksAddNothingAndOpenNothing)
{
    makeInstalledModel();
    // The NUL entry states its length of 40: 27 characters up to "zed", the NUL, then the 12 of
    // "evil.desktop". Without the length the string would end at "zed" and the case would be lost.
    const std::vector<std::string> hostile {
        "~root/.local/share/applications/gimp.desktop",
        "~/../../etc/passwd",
        "~/../../root/.bashrc",
        "~",
        "~/",
        "~~/x.desktop",
        "~/.local/share/applications/../../../../../usr/bin/sh",
        "/etc/shadow",
        "/bin/sh -c 'touch /tmp/x'",
        "relative.desktop",
        "",
        std::string("/usr/share/applications/zed\0evil.desktop", 40),
        "file:///usr/share/applications/zed.desktop",
    };
    json items = json::array();
    for (const auto& path : hostile)
        items.push_back(appItem(path));
    // The same paths once more as folder members, since loose tiles and members are separate
    // places for a path to slip in.
    items.push_back(folderItem("Sneaky", hostile));

    ASSERT_TRUE(model().importLayout(document(items).dump()));

    expectOnlyInstalledAndSaved();
    for (const auto& path : allPaths(model().items()))
        EXPECT_EQ(path.find(".."), std::string::npos) << path;
}

TEST_F(HostileExchange, AHundredThousandItemsImportAndKeepOnlyWhatIsInstalled)
{
    makeInstalledModel();
    json items = json::array();
    std::vector<std::string> members;
    for (int i = 0; i < 100'000; ++i) {
        items.push_back(appItem("/opt/nowhere/app" + std::to_string(i) + ".desktop"));
        members.push_back("~/elsewhere/member" + std::to_string(i) + ".desktop");
    }
    // The only installed application the document lists, in tilde form and behind all the others.
    // Zed is not listed at all, yet the layout must still hold it.
    items.push_back(appItem("~/.local/share/applications/gimp.desktop"));
    items.push_back(folderItem("Crowd", members));

    ASSERT_TRUE(model().importLayout(document(items).dump()));

    expectOnlyInstalledAndSaved();
    // The folder keeps its place, emptied of what is not here.
    ASSERT_NE(layout_text::folderNamed(model().items(), "Crowd"), nullptr);
    // The ASSERT above leaves the test on a null folder, so this dereference is reached only when
    // the folder exists.
    EXPECT_TRUE(layout_text::folderNamed(model().items(), "Crowd")->apps.empty());
}

TEST_F(HostileExchange, DocumentsNestedBeyondReasonAreNotLayoutsAndChangeNothing)
{
    makeInstalledModel();
    const Layout before = model().items();
    const auto savedBefore = atomic_file::read(store->layoutPath());
    // A well-formed layout without items. Below, its closing brace is cut off, the "extra" member
    // is appended and the brace is put back.
    const std::string deep = document(json::array()).dump();
    const std::vector<std::string> documents {
        std::string(1'000'000, '['),
        // Valid JSON whose items hide a deep value in an unknown member.
        deep.substr(0, deep.size() - 1) + ",\"extra\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}",
    };
    // Layout and file are compared after every document, so a failure shows which one changed
    // them.
    for (const auto& bytes : documents) {
        const auto imported = model().importLayout(bytes);
        ASSERT_FALSE(imported);
        EXPECT_EQ(imported.error().description, "The file is not a Tilewarden layout.");
        EXPECT_EQ(model().items(), before);
        EXPECT_EQ(atomic_file::read(store->layoutPath()), savedBefore);
    }
}

} // namespace
