/*
 * Checks that a saved or imported path which is canonically equal to an installed one, but differs
 * in its bytes, is replaced by the installed spelling. Each case builds a layout with the other
 * spelling, hands it to the model through the layout file or an import, then compares the paths in
 * memory and on disk.
 */
#include "support/ModelFixture.h"

#include "catalog/AtomicFile.h"
#include "catalog/LaunchItemJson.h"

#include <nlohmann/json.hpp>

namespace {

// "café" twice: Linux file names are bytes, so only one of them names the file.
const std::string precomposed = "/usr/share/applications/caf\xC3\xA9.desktop";  // é
// The accented letter takes three bytes here and two in the precomposed form, so a plain string
// comparison finds the two paths different.
const std::string decomposed = "/usr/share/applications/cafe\xCC\x81.desktop";  // e + U+0301
const std::string other = "/usr/share/applications/zed.desktop";

class PathSpelling : public ModelFixture {
protected:
    // A missing file or an unreadable layout gives an empty list, which then fails the comparison
    // with the two expected paths.
    std::vector<std::string> savedPaths()
    {
        const auto bytes = atomic_file::read(store->layoutPath());
        if (!bytes)
            return {};
        const auto items = launch_item_json::readLayout(nlohmann::json::parse(*bytes));
        return items ? allPaths(items.value()) : std::vector<std::string> {};
    }
};

enum class Via { scan, import };

} // namespace

TEST_F(PathSpelling, TheLayoutTakesTheInstalledSpellingOfACanonicallyEqualPath)
{
    const Uuid toolsID = *Uuid::parse("0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9");
    struct Case {
        const char* name;
        std::string saved, installedPath;
        bool inFolder;
        Via via;
    };
    const Case cases[] = {
        {"decomposed saved, precomposed installed", decomposed, precomposed, false, Via::scan},
        {"precomposed saved, decomposed installed", precomposed, decomposed, false, Via::scan},
        {"in a folder", decomposed, precomposed, true, Via::scan},
        {"imported", decomposed, precomposed, true, Via::import},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Layout saved = c.inFolder
            ? Layout {LaunchItem::folder({toolsID, "Tools", {c.saved, other}})}
            : Layout {LaunchItem::app(c.saved), LaunchItem::app(other)};
        installed = {{c.installedPath, "Café", std::nullopt}, {other, "Zed", std::nullopt}};
        const std::vector<std::string> expected {c.installedPath, other};

        if (c.via == Via::scan) {
            ASSERT_TRUE(store->saveAndWait(saved));
            makeModel();
        } else {
            // Starts from an empty saved layout, so that the other spelling can reach the model
            // through the imported document alone.
            ASSERT_TRUE(store->saveAndWait({}));
            makeModel();
            const nlohmann::json document {{"format", "tilewarden-layout"}, {"version", 1},
                                           {"exportedAt", "2025-01-31T09:05:07Z"}, {"columns", 7},
                                           {"rows", 5}, {"items", launch_item_json::write(saved)}};
            ASSERT_TRUE(model().importLayout(document.dump()));
        }
        EXPECT_EQ(allPaths(model().items()), expected);
        EXPECT_EQ(savedPaths(), expected);
        // The path lists are flat and would not show an app that slipped out of its folder. The
        // number of top-level items does: one for the folder case, two for the others.
        EXPECT_EQ(model().items().size(), saved.size());
    }
}
