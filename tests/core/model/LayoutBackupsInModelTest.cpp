/*
 * Checks when a model backs up the layout it is about to replace, and how a backup comes back.
 * Each test starts from the same four items, changes the layout through model commands and reads
 * the store's list, whose first entry is taken as the newest. Backups are loaded and described as
 * text, so they compare directly with the layout noted before the command. Time comes from the
 * test queue, which the once-a-day rule depends on.
 */
#include "support/ModelFixture.h"

#include "localization/L.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

class ModelBackups : public ModelFixture {
protected:
    void SetUp() override
    {
        makeModel("zed,alpha,[Tools: gimp,vim],beta");
        layOut();
    }

    std::vector<LayoutBackups::Summary> listed() const { return store->backups().list(); }

    // The newest backup's layout as text, "<none>" without one.
    std::string newestBackup() const
    {
        const auto all = listed();
        if (all.empty())
            return "<none>";
        const auto content = store->backups().load(all.front().name);
        return content ? describe(content->items) : "<damaged>";
    }

    void importDocument(std::string_view layoutText)
    {
        // Only apps are written: appPath is dereferenced for each item, so the text passed in must
        // not name a folder.
        nlohmann::json items = nlohmann::json::array();
        for (const auto& item : layout_text::parse(layoutText))
            items.push_back({{"app", {{"_0", *item.appPath()}}}});
        const nlohmann::json document {{"format", "tilewarden-layout"}, {"version", 1},
                                       {"exportedAt", "2025-01-31T09:05:07Z"}, {"columns", 7},
                                       {"rows", 5}, {"items", items}};
        ASSERT_TRUE(model().importLayout(document.dump()));
    }
};

} // namespace

TEST_F(ModelBackups, SortResetAndImportBackUpTheLayoutTheyReplace)
{
    const struct {
        const char* what;
        std::function<void()> command;
    } commands[] = {
        {"sort", [this] { model().sortByName(); }},
        {"reset", [this] { model().resetLayout(); }},
        {"import", [this] { importDocument("beta,zed"); }},
    };
    for (const auto& command : commands) {
        // A different arrangement before each, so that each backup is a new one.
        model().newEmptyFolder();
        queue.advance(2);
        // Noted after the new folder is made, because that ordinary change can itself write the
        // day's backup, as it does in the first round. The count then grows only by the command's
        // own backup.
        const std::string before = layout();
        const std::size_t count = listed().size();
        command.command();
        EXPECT_EQ(newestBackup(), before) << command.what;
        EXPECT_EQ(listed().size(), count + 1) << command.what;
        EXPECT_NE(layout(), before) << command.what;
    }
}

TEST_F(ModelBackups, AnOrdinaryChangeBacksUpTheLayoutBeforeItOnceADay)
{
    const std::string first = layout();
    model().newEmptyFolder();
    EXPECT_EQ(listed().size(), 1u);
    EXPECT_EQ(newestBackup(), first);

    const std::string second = layout();
    queue.advance(3600);
    model().newEmptyFolder();
    EXPECT_EQ(listed().size(), 1u) << "a backup of today exists";

    // With the hour before, this is 25 hours after the first backup, so a new day has begun. The
    // second layout was never backed up; the list goes from the first straight to the third.
    queue.advance(24 * 3600);
    const std::string third = layout();
    model().newEmptyFolder();
    EXPECT_EQ(listed().size(), 2u);
    EXPECT_EQ(newestBackup(), third);
    EXPECT_NE(third, second);
}

TEST_F(ModelBackups, ABackupIsRestoredAsAStepAfterTheCurrentLayoutIsBackedUp)
{
    model().sortByName(); // backs up "zed,alpha,[Tools: gimp,vim],beta"
    const std::string backup = listed().front().name;
    queue.advance(60);
    // Sorting already wrote today's backup, so this change adds none, and the current layout is
    // first backed up by the restore itself.
    model().newEmptyFolder();
    const std::string current = layout();

    ASSERT_TRUE(model().restoreBackup(backup));
    EXPECT_EQ(layout(), "zed,alpha,[Tools: gimp,vim],beta");
    EXPECT_EQ(savedLayout(), layout());
    EXPECT_EQ(newestBackup(), current) << "the replaced layout is kept";

    model().undo();
    EXPECT_EQ(layout(), current);
    EXPECT_EQ(savedLayout(), current);
}

TEST_F(ModelBackups, ABackupThatCannotBeRestoredChangesNothing)
{
    model().sortByName();
    const std::string damaged = listed().front().name;
    // Replaces the backup's layout with JSON that breaks off in the middle. The temporary stream
    // closes at the end of the statement, so the bytes are on disk before the restore reads them.
    std::ofstream(std::filesystem::path(store->backups().folder()) / damaged / "layout.json") << "[{\"type\":";
    const std::string before = layout();
    const std::size_t count = listed().size();

    const struct {
        std::string name;
        std::string error;
    } cases[] = {
        {damaged, L::backupDamaged()},
        {"2020-01-01T00-00-00Z", "There is no backup named “2020-01-01T00-00-00Z”."},
        {"../layout.json", "There is no backup named “../layout.json”."},
    };
    for (const auto& c : cases) {
        const auto restored = model().restoreBackup(c.name);
        ASSERT_FALSE(restored) << c.name;
        EXPECT_EQ(restored.error().description, c.error);
        EXPECT_EQ(layout(), before);
        EXPECT_EQ(listed().size(), count) << "no backup is made for a restore that cannot happen";
    }
    EXPECT_FALSE(model().canRedo());
}
