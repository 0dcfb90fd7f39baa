// Saves that fail: the model keeps what the user sees, shows why it is not saved once per
// run of failures, saves it again at the next change or when asked, and never lets a file
// go before what replaces it is safe.
#include "EditingFixture.h"

#include "catalog/AtomicFile.h"
#include "catalog/JsonPreferencesStore.h"
#include "localization/L.h"

#include <cstring>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

struct ReasonCase {
    const char* what;
    int systemError;
    SaveFailure shown;
};

const ReasonCase reasonCases[] = {
    {"a full disk", ENOSPC, SaveFailure::noSpace},
    {"a read-only file system", EROFS, SaveFailure::readOnly},
    {"a folder that is not ours", EACCES, SaveFailure::permission},
    {"an I/O error", EIO, SaveFailure::ioError},
};

class SaveProblem : public EditingFixture { };

TEST_F(SaveProblem, IsShownOnceForARunOfFailuresAndGoesWhenASaveSucceeds)
{
    for (const auto& c : reasonCases) {
        SCOPED_TRACE(c.what);
        failingWrites.reset();
        start("Zed,Alpha,Beta");
        CurveRecorder changes(model());

        failingWrites = c.systemError;
        model().sortByName();
        EXPECT_EQ(model().saveProblem(), c.shown);
        EXPECT_EQ(layout(), "Alpha,Beta,Zed"); // kept while the launcher runs
        EXPECT_EQ(savedLayout(), "Zed,Alpha,Beta");
        model().newEmptyFolder();
        EXPECT_EQ(changes.count(ModelProperty::saveProblem), 1); // nothing new to tell

        failingWrites.reset();
        model().sortByName(); // the next change saves everything the user sees
        EXPECT_EQ(model().saveProblem(), std::nullopt);
        EXPECT_EQ(savedLayout(), layout());
        EXPECT_EQ(changes.count(ModelProperty::saveProblem), 2);

        failingWrites = c.systemError;
        model().sortByName();
        EXPECT_EQ(model().saveProblem(), c.shown); // a later run is told again
        EXPECT_EQ(changes.count(ModelProperty::saveProblem), 3);
    }
}

TEST_F(SaveProblem, WhatFailedIsSavedAgainWhenAskedWithoutAnotherChange)
{
    start("Zed,Alpha,Beta");
    failingWrites = ENOSPC;
    model().sortByName();
    model().retryFailedSaves();
    EXPECT_EQ(model().saveProblem(), SaveFailure::noSpace);
    EXPECT_EQ(savedLayout(), "Zed,Alpha,Beta");

    failingWrites.reset();
    model().retryFailedSaves();
    EXPECT_EQ(model().saveProblem(), std::nullopt);
    EXPECT_EQ(savedLayout(), "Alpha,Beta,Zed");
    const int saves = saveCount();
    model().retryFailedSaves(); // nothing is waiting
    EXPECT_EQ(saveCount(), saves);
}

// Reset and import forget the memory of vanished applications. The memory file goes only
// once the layout without those applications is saved; until then a start would put them
// back where they were, as the layout on disk still expects.
TEST_F(SaveProblem, TheMemoryOfVanishedAppsGoesOnlyOnceTheLayoutReplacingItIsSaved)
{
    struct Command {
        const char* what;
        std::function<void(LauncherModel&, const std::string& document)> run;
    };
    const Command commands[] = {
        {"reset", [](LauncherModel& model, const std::string&) { model.resetLayout(); }},
        {"import",
         [](LauncherModel& model, const std::string& document) {
             const auto imported = model.importLayout(document);
             ASSERT_FALSE(imported);
             EXPECT_EQ(imported.error().description, L::layoutNotSaved(SaveFailure::noSpace));
         }},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.what);
        failingWrites.reset();
        installed.clear();
        ASSERT_TRUE(store->saveMissingAppsAndWait({{pathOf("Gone"), {std::nullopt, 1, queue.now()}}}));
        start("Zed,Alpha");
        const std::string document = model().exportLayoutData().value();
        model().sortByName();
        const auto memoryBefore = atomic_file::read(store->missingAppsPath());
        ASSERT_TRUE(memoryBefore);

        failingFile = "layout.json";
        failingWrites = ENOSPC;
        command.run(model(), document);
        EXPECT_TRUE(model().missingApps().empty());
        EXPECT_EQ(atomic_file::read(store->missingAppsPath()), memoryBefore);
        EXPECT_EQ(savedLayout(), "Alpha,Zed");

        failingWrites.reset();
        model().retryFailedSaves();
        EXPECT_EQ(savedLayout(), layout());
        EXPECT_FALSE(fs::exists(store->missingAppsPath()));
        EXPECT_EQ(model().saveProblem(), std::nullopt);
        failingFile.clear();
    }
}

TEST_F(SaveProblem, AFailedWriteOfThePreferencesIsShownAndSavedAgain)
{
    std::optional<int> failing = EROFS;
    const auto path = home / "config" / "preferences.json";
    JsonPreferencesStore files(path.string(), [&](const std::string& p, std::string_view bytes) -> atomic_file::WriteResult {
        if (failing)
            return atomic_file::WriteError {{std::strerror(*failing)}, *failing};
        return atomic_file::write(p, bytes);
    });
    fs::create_directories(path.parent_path());
    modelPreferences = &files;
    start("Alpha,Zed");

    model().setGrid(6, 4);
    EXPECT_EQ(model().saveProblem(), SaveFailure::readOnly);
    EXPECT_FALSE(fs::exists(path));

    failing.reset();
    model().retryFailedSaves();
    EXPECT_EQ(model().saveProblem(), std::nullopt);
    EXPECT_EQ(JsonPreferencesStore(path.string()).integer("gridColumns"), 6);
}

} // namespace
