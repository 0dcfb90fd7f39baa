#include "shell/instance/ModelCommands.h"

#include "support/ModelFixture.h"

#include <gtest/gtest.h>

namespace {

using instance_protocol::Reply;
using instance_protocol::Request;

class ModelCommandsTest : public ModelFixture { };

TEST_F(ModelCommandsTest, ExportThenImportRestoresTheLayout)
{
    makeModel("Zed,[Tools: Gimp,Vim],Alpha");
    const auto exported = model_commands::run(model(), {"export", {}});
    ASSERT_TRUE(exported);
    ASSERT_EQ(exported->status, 0) << exported->message;
    EXPECT_NE(exported->data.find("\"tilewarden-layout\""), std::string::npos);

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
    const int saves = saveCount();
    for (const std::string& bytes : {std::string(), std::string("[1,2]"), std::string("\xff\xfe garbage")}) {
        const auto reply = model_commands::run(model(), {"import", bytes});
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 1);
        EXPECT_EQ(reply->message, "Import Failed: The file is not an Tilewarden layout.");
    }
    EXPECT_EQ(layout(), "Alpha,Zed");
    EXPECT_EQ(saveCount(), saves);
}

TEST_F(ModelCommandsTest, RestoreBackupRestoresTheNamedBackupOrSaysWhyNot)
{
    makeModel("Zed,[Tools: Gimp,Vim],Alpha");
    model().sortByName(); // backs up the layout before the sort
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

TEST_F(ModelCommandsTest, RescanStartsOneBackgroundScanAndOthersAreNotItsBusiness)
{
    makeModel("Alpha");
    const auto reply = model_commands::run(model(), {"rescan", {}});
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 0);
    EXPECT_EQ(runner.pendingCount(), 1u);
    EXPECT_FALSE(model_commands::run(model(), {"show", {}}));
}

} // namespace
