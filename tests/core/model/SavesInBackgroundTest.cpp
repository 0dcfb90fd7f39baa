// Saves handed to a writer of their own thread: the model goes on while the disk works,
// only the newest layout is written when saves pile up, a later read sees what is still
// to be written, and how each save ended comes back to the model, on the main thread,
// as the same notice and the same rules as a save written at once.
#include "EditingFixture.h"

#include "catalog/AtomicFile.h"
#include "catalog/BackgroundWriter.h"
#include "localization/L.h"

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Holds the writer's thread before each write while closed, and counts the writes of
// the layout that got through.
class WriteGate {
public:
    void close()
    {
        const std::lock_guard lock(m_mutex);
        m_open = false;
    }
    void open()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    void pass(const std::string& path)
    {
        std::unique_lock lock(m_mutex);
        m_waiting = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open; });
        m_waiting = false;
        if (path.ends_with("layout.json"))
            ++m_layoutWrites;
    }
    // Waits until the writer's thread is held at the gate.
    void waitForTheWriter()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_waiting; });
    }
    int layoutWrites()
    {
        const std::lock_guard lock(m_mutex);
        return m_layoutWrites;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = true;
    bool m_waiting = false;
    int m_layoutWrites = 0;
};

class SavesInBackground : public EditingFixture {
protected:
    SavesInBackground()
    {
        auto options = storeOptions();
        writer = std::make_unique<BackgroundWriter>(BackgroundWriter::Options {
            .post = [this](std::function<void()> work) {
                const std::lock_guard lock(m_postedMutex);
                m_posted.push_back(std::move(work));
            },
            .write = [this, write = options.writeFile](const std::string& path, std::string_view bytes) {
                gate.pass(path);
                return write(path, bytes);
            },
            .remove = [this, remove = options.removeFile](const std::string& path) {
                gate.pass(path);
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
    void runPosted()
    {
        std::vector<std::function<void()>> posted;
        {
            const std::lock_guard lock(m_postedMutex);
            posted.swap(m_posted);
        }
        for (auto& work : posted)
            work();
    }

    WriteGate gate;
    std::unique_ptr<BackgroundWriter> writer;

private:
    std::mutex m_postedMutex;
    std::vector<std::function<void()>> m_posted;
};

TEST_F(SavesInBackground, TheModelGoesOnWhileTheDiskWritesAndOnlyTheNewestLayoutIsWritten)
{
    start("Zed,Alpha,Beta");
    (void)model().waitForSaves(10s);
    const int writesBefore = gate.layoutWrites();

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
    EXPECT_EQ(gate.layoutWrites() - writesBefore, 2);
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
