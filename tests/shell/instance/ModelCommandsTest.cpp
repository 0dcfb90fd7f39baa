/*
 * Runs the text commands export, import, restore-backup and rescan against a model and checks
 * three things after each: the reply, the layout in memory and the layout that was saved. A reply
 * has status 0 on success and 1 on failure, with the message for the user; an export carries the
 * document in its data. The fixture supplies the model, the list of installed apps and a switch
 * that makes writes fail with a chosen system error. Commands that do not concern the model give
 * no reply at all.
 */
#include "shell/instance/ModelCommands.h"

#include "support/ModelFixture.h"

#include <gtest/gtest.h>

namespace {

using instance_protocol::Reply;
using instance_protocol::Request;

// The empty subclass gives these tests a suite name of their own over the shared fixture.
class ModelCommandsTest : public ModelFixture { };

TEST_F(ModelCommandsTest, ExportThenImportRestoresTheLayout)
{
    makeModel("Zed,[Tools: Gimp,Vim],Alpha");
    const auto exported = model_commands::run(model(), {"export", {}});
    ASSERT_TRUE(exported);
    ASSERT_EQ(exported->status, 0) << exported->message;
    EXPECT_NE(exported->data.find("\"tilewarden-layout\""), std::string::npos);

    // Sorting moves the layout away from the exported one. Without this an import that did nothing
    // would pass the comparisons below, which is why the difference is asserted first.
    model().sortByName();
    ASSERT_NE(layout(), "Zed,[Tools: Gimp,Vim],Alpha");
    const auto imported = model_commands::run(model(), {"import", exported->data});
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->status, 0) << imported->message;
    EXPECT_EQ(layout(), "Zed,[Tools: Gimp,Vim],Alpha");
    EXPECT_EQ(savedLayout(), "Zed,[Tools: Gimp,Vim],Alpha");
}

TEST_F(ModelCommandsTest, AFailedImportSaysSoInTheAlertsWordsAndChangesNothing)
{
    makeModel("Alpha,Zed");
    // Counting the saves also catches a failed import that writes the same layout again, which
    // comparing contents would miss.
    const int saves = saveCount();
    // Nothing at all, valid JSON of the wrong shape, and bytes that are not valid UTF-8: the three
    // get the same message.
    for (const std::string& bytes : {std::string(), std::string("[1,2]"), std::string("\xff\xfe garbage")}) {
        const auto reply = model_commands::run(model(), {"import", bytes});
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 1);
        EXPECT_EQ(reply->message, "Import Failed: The file is not a Tilewarden layout.");
    }
    EXPECT_EQ(layout(), "Alpha,Zed");
    EXPECT_EQ(saveCount(), saves);
}

TEST_F(ModelCommandsTest, RestoreBackupRestoresTheNamedBackupOrSaysWhyNot)
{
    makeModel("Zed,[Tools: Gimp,Vim],Alpha");
    model().sortByName(); // backs up the layout before the sort
    // The name is taken from the model's own list, since the test does not choose it.
    const std::string name = model().backups().front().name;

    const auto restored = model_commands::run(model(), {"restore-backup", name});
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->status, 0) << restored->message;
    EXPECT_EQ(savedLayout(), "Zed,[Tools: Gimp,Vim],Alpha");

    const auto unknown = model_commands::run(model(), {"restore-backup", "2001-01-01T00-00-00Z"});
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 1);
    EXPECT_EQ(unknown->message, "Restore Failed: There is no backup named “2001-01-01T00-00-00Z”.");
}

TEST_F(ModelCommandsTest, RescanScansAtOnceAndSavesWhatItFoundAndOthersAreNotItsBusiness)
{
    makeModel("Alpha");
    // Beta is installed after the model was made, so it can enter the layout just through the
    // rescan.
    installed.push_back(layout_text::app("Beta"));
    const auto reply = model_commands::run(model(), {"rescan", {}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 0) << reply->message;
    EXPECT_EQ(layout(), "Alpha,Beta");
    EXPECT_EQ(savedLayout(), "Alpha,Beta");
    // An empty optional, not a reply with status 1: the caller can tell "not a model command" from
    // "failed".
    EXPECT_FALSE(model_commands::run(model(), {"show", {}}));
}

// An import or a rescan whose layout cannot be saved fails in the words of its alert, says
// why and that the file is as it was; once the disk takes writes again, the same command
// succeeds and saves what the launcher shows.
TEST_F(ModelCommandsTest, ACommandWhoseLayoutCannotBeSavedFailsAndSaysTheLayoutOnDiskIsUnchanged)
{
    // systemError is the errno value the write fails with, and message is the whole text expected
    // for it.
    struct Case {
        const char* command;
        int systemError;
        const char* message;
    };
    const Case cases[] = {
        {"import", ENOSPC, "Import Failed: the disk is full. The layout on disk is unchanged."},
        {"import", EROFS, "Import Failed: the disk is read-only. The layout on disk is unchanged."},
        {"rescan", EACCES,
         "Refresh Failed: Tilewarden is not allowed to write to its folder. The layout on disk is unchanged."},
        {"rescan", EIO, "Refresh Failed: the disk reported an input/output error. The layout on disk is unchanged."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.message);
        // Each round begins with working writes and without the Beta that the round before added
        // to the installed apps.
        failingWrites.reset();
        installed.clear();
        makeModel("Zed,[Tools: Gimp,Vim],Alpha");
        // The document is exported before the sort, so importing it later changes the order and
        // has something to save.
        const std::string document = model_commands::run(model(), {"export", {}})->data;
        model().sortByName();
        installed.push_back(layout_text::app("Beta"));
        // Taken after the sort, so "unchanged" means the sorted layout and not the one makeModel
        // was given.
        const std::string before = savedLayout();
        // Only import carries data. The std::string makes this a comparison of text; two char
        // pointers would compare addresses.
        const Request request {c.command, c.command == std::string("import") ? document : std::string()};

        failingWrites = c.systemError;
        const auto failed = model_commands::run(model(), request);
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->status, 1);
        EXPECT_EQ(failed->message, c.message);
        EXPECT_EQ(savedLayout(), before);

        failingWrites.reset();
        // The same request is sent again, as a user would retry. An import and a rescan end in
        // different layouts, so the saved one is compared with what the model now shows, and the
        // recorded save problem has to be gone.
        const auto succeeded = model_commands::run(model(), request);
        ASSERT_TRUE(succeeded);
        EXPECT_EQ(succeeded->status, 0) << succeeded->message;
        EXPECT_EQ(savedLayout(), layout());
        EXPECT_EQ(model().saveProblem(), std::nullopt);
    }
}

} // namespace
