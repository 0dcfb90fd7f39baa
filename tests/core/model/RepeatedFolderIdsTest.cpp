/*
 * Checks that two folders sharing one id in a layout file or an imported document come out as two
 * folders with different ids. The document is built as raw JSON, because it has to carry the
 * repeated id into the model unchanged. After either route the second folder is looked up, renamed
 * and saved by its new id, and the first must stay as it was.
 */
#include "support/ModelFixture.h"

#include "catalog/AtomicFile.h"

#include <nlohmann/json.hpp>

using layout_text::apps;
using layout_text::pathOf;
using nlohmann::json;

namespace {

const std::string sharedID = "0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9";

json folderItem(const std::string& id, const std::string& name, const std::vector<std::string>& members)
{
    std::vector<std::string> paths;
    for (const auto& member : members)
        paths.push_back(pathOf(member));
    return json {{"folder", {{"_0", {{"id", id}, {"name", name}, {"apps", paths}}}}}};
}

// Two folders under one id, as a hand edit or a pasted-together document leaves them.
json twoFoldersOneID()
{
    // The second folder repeats the id in lower case. It is the same UUID, so comparing the texts
    // would miss the repetition. The app between them puts the folders at indices 0 and 2.
    return json::array({folderItem(sharedID, "Tools", {"Gimp", "Vim"}),
                        json {{"app", {{"_0", pathOf("alpha")}}}},
                        folderItem("0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9", "Games", {"Chess"})});
}

enum class Via { layoutFile, import };

class RepeatedFolderIds : public ModelFixture { };

} // namespace

TEST_F(RepeatedFolderIds, TheSecondFolderGetsItsOwnIdAndAnswersToIt)
{
    for (const Via via : {Via::layoutFile, Via::import}) {
        SCOPED_TRACE(via == Via::layoutFile ? "layout file" : "import");
        // Covers every app in the document, so the scan has nothing to add or drop and the layout
        // can be compared as a whole.
        installed = apps("Gimp,Vim,alpha,Chess");
        if (via == Via::layoutFile) {
            store->supportDirectory();
            ASSERT_TRUE(atomic_file::write(store->layoutPath(), twoFoldersOneID().dump()));
            makeModel();
        } else {
            makeModel();
            const json document {{"format", "tilewarden-layout"}, {"version", 1},
                                 {"exportedAt", "2025-01-31T09:05:07Z"}, {"columns", 7},
                                 {"rows", 5}, {"items", twoFoldersOneID()}};
            ASSERT_TRUE(model().importLayout(document.dump()));
        }
        ASSERT_EQ(layout(), "[Tools: Gimp,Vim],alpha,[Games: Chess]");
        const Uuid first = model().items()[0].folderValue()->id;
        const Uuid second = model().items()[2].folderValue()->id;
        // The folder that comes first keeps the id; it is the later one that changes.
        EXPECT_EQ(first.toString(), sharedID);
        EXPECT_NE(second, first);

        // Every look-up by the second folder's id reaches the second folder.
        EXPECT_EQ(model().folder(second)->name, "Games");
        model().renameFolder(second, "Play");
        // Had the two still shared an id, the rename could have reached Tools, which stands first.
        EXPECT_EQ(layout(), "[Tools: Gimp,Vim],alpha,[Play: Chess]");
        queue.advance(60); // a rename is saved once typing pauses
        EXPECT_EQ(savedLayout(), "[Tools: Gimp,Vim],alpha,[Play: Chess]");
    }
}
