// Saves handed to a writer of their own thread: the model goes on while the disk works,
// only the newest layout is written when saves pile up, a later read sees what is still
// to be written, and how each save ended comes back to the model, on the main thread,
// as the same notice and the same rules as a save written at once.
#include "EditingFixture.h"

#include "catalog/AtomicFile.h"
#include "catalog/BackgroundWriter.h"
#include "localization/L.h"
#include "support/WriteGate.h"

#include <algorithm>
#include <atomic>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SavesInBackground : public EditingFixture {
protected:
    SavesInBackground()
    {
        auto options = storeOptions();
        writer = std::make_unique<BackgroundWriter>(BackgroundWriter::Options {
            .post = posted.post(),
            .write = [this, write = options.writeFile](const std::string& path, std::string_view bytes) {
                gate.pass();
                if (path.ends_with("layout.json"))
                    ++layoutWrites;
                return write(path, bytes);
            },
            .remove = [this, remove = options.removeFile](const std::string& path) {
                gate.pass();
                return remove(path);
            },
        });
        options.writer = writer.get();
        store = std::make_unique<CountingLayoutStore>(std::move(options));
    }
    ~SavesInBackground() override
    {
        gate.open();
        (void)writer->finish(10s);
    }

    // The writer is done with everything handed over; what it posted has not run.
    void letTheDiskCatchUp()
    {
        gate.open();
        (void)writer->finish(10s);
    }
    // Runs on "the main thread" what the writer posted.
    void runPosted() { posted.run(); }

    WriteGate gate;
    PostedWork posted;
    // Writes of the layout that got through; read once the writer is done.
    std::atomic<int> layoutWrites = 0;
    std::unique_ptr<BackgroundWriter> writer;
};

TEST_F(SavesInBackground, TheModelGoesOnWhileTheDiskWritesAndOnlyTheNewestLayoutIsWritten)
{
    start("Zed,Alpha,Beta");
    (void)model().waitForSaves(10s);
    const int writesBefore = layoutWrites.load();

    gate.close();
    model().sortByName();
    gate.waitForTheWriter(); // held inside the sort's save
    model().newEmptyFolder();
    model().renameFolder(folderID("New Folder"), "Later");
    model().newEmptyFolder();
    // Nothing of this is on disk yet, but a read in this process sees it.
    EXPECT_EQ(savedLayout(), "Zed,Alpha,Beta");
    EXPECT_EQ(describe(store->loadLayout()), layout());

    letTheDiskCatchUp();
    EXPECT_EQ(savedLayout(), layout());
    // The sort's save, then only the newest of the three that waited behind it.
    EXPECT_EQ(layoutWrites.load() - writesBefore, 2);
    runPosted();
    EXPECT_EQ(model().saveProblem(), std::nullopt);
}

TEST_F(SavesInBackground, AFailureReachesTheModelWhenTheWriterIsDoneAndIsShown)
{
    start("Zed,Alpha,Beta");
    (void)model().waitForSaves(10s);
    CurveRecorder changes(model());

    failingWrites = ENOSPC;
    model().sortByName();
    letTheDiskCatchUp();
    // Not known on the main thread until the writer's completions run there.
    EXPECT_EQ(model().saveProblem(), std::nullopt);
    runPosted();
    EXPECT_EQ(model().saveProblem(), SaveFailure::noSpace);
    EXPECT_EQ(changes.count(ModelProperty::saveProblem), 1);
    ASSERT_FALSE(model().layoutSaveResult());
    EXPECT_EQ(model().layoutSaveResult().error().description, L::layoutNotSaved(SaveFailure::noSpace));
    EXPECT_EQ(savedLayout(), "Zed,Alpha,Beta");
    EXPECT_EQ(layout(), "Alpha,Beta,Zed");

    // While a new save is being written, the old failure is not its answer.
    failingWrites.reset();
    gate.close();
    model().retryFailedSaves();
    EXPECT_TRUE(model().layoutSaveResult());
    gate.open();
    const auto unwritten = model().waitForSaves(10s);
    EXPECT_TRUE(unwritten.empty());
    EXPECT_EQ(model().saveProblem(), std::nullopt);
    EXPECT_EQ(savedLayout(), "Alpha,Beta,Zed");
}

// Reset forgets the memory of vanished applications; its file goes only once the layout
// without them is saved, also when that save is still being written as the memory is
// handed over.
TEST_F(SavesInBackground, TheMemoryOfVanishedAppsGoesOnlyOnceTheLayoutReplacingItIsSaved)
{
    installed.clear();
    ASSERT_TRUE(store->saveMissingAppsAndWait({{pathOf("Gone"), {std::nullopt, 1, queue.now()}}}));
    start("Zed,Alpha");
    model().sortByName();
    (void)model().waitForSaves(10s);
    const auto memoryBefore = atomic_file::read(store->missingAppsPath());
    ASSERT_TRUE(memoryBefore);

    failingFile = "layout.json";
    failingWrites = ENOSPC;
    model().resetLayout();
    EXPECT_TRUE(model().missingApps().empty());
    (void)model().waitForSaves(10s);
    EXPECT_EQ(atomic_file::read(store->missingAppsPath()), memoryBefore);
    EXPECT_EQ(model().saveProblem(), SaveFailure::noSpace);

    failingWrites.reset();
    model().retryFailedSaves();
    EXPECT_TRUE(model().waitForSaves(10s).empty());
    EXPECT_EQ(savedLayout(), layout());
    EXPECT_FALSE(fs::exists(store->missingAppsPath()));
    EXPECT_EQ(model().saveProblem(), std::nullopt);
}

TEST_F(SavesInBackground, WaitingIsBoundedAndSaysWhatIsNotWritten)
{
    start("Zed,Alpha,Beta");
    (void)model().waitForSaves(10s);
    gate.close();
    model().sortByName();
    gate.waitForTheWriter();

    const auto unwritten = model().waitForSaves(0ms);
    ASSERT_EQ(unwritten.size(), 1u);
    EXPECT_EQ(unwritten[0].path, store->layoutPath());
    EXPECT_EQ(savedLayout(), "Zed,Alpha,Beta");

    gate.open();
    EXPECT_TRUE(model().waitForSaves(10s).empty());
    EXPECT_EQ(savedLayout(), "Alpha,Beta,Zed");
}

TEST_F(SavesInBackground, BackupsAreMadeInTurnWithTheSaves)
{
    start("Zed,Alpha,Beta");
    (void)model().waitForSaves(10s);
    gate.close();
    model().newEmptyFolder(); // the day's first change: a backup of the layout before it
    gate.waitForTheWriter();
    model().sortByName(); // a backup of what the sort replaces
    EXPECT_TRUE(store->backups().list().empty()) << "both wait behind the save being written";

    gate.open();
    const auto backups = model().backups(); // waits for those being made
    ASSERT_EQ(backups.size(), 2u);
    std::vector<std::string> held;
    for (const auto& backup : backups)
        held.push_back(describe(store->backups().load(backup.name).value().items));
    std::ranges::sort(held);
    EXPECT_EQ(held, (std::vector<std::string> {"Zed,Alpha,Beta", "Zed,Alpha,Beta,[New Folder:]"}));
}

} // namespace
