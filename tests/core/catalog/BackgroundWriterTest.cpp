/*
 * Drives a BackgroundWriter mostly against a fake disk whose jobs can be held at a gate, so that a
 * test decides which job is running and which ones still wait. The usual order is to close the
 * gate, hand over one job, wait until the writer's thread is inside it, queue the rest and open
 * the gate again. Finished jobs are recorded as text, "path=bytes" for a write and "-path" for a
 * removal, and compared in the order they ran. With the fake disk, completions are kept apart from
 * the jobs and run on the test's thread, through runPosted() or settle(). Two tests use real files
 * in a temporary folder instead.
 */
#include "catalog/BackgroundWriter.h"

#include "support/TempDir.h"
#include "support/WriteGate.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// Stands in for the disk: records each job the writer runs, and holds the writer's
// thread inside a job until the test opens it.
class Disk {
public:
    // The returned functions capture this Disk, so it has to outlive the writer. The tests declare
    // the Disk first, which makes the writer, and with it its thread, end before the Disk does.
    BackgroundWriter::Options options()
    {
        return {
            .post = m_posted.post(),
            .write = [this](const std::string& path, std::string_view bytes) {
                return job(path + "=" + std::string(bytes), path);
            },
            .remove = [this](const std::string& path) { return job("-" + path, path); },
        };
    }

    void close() { m_gate.close(); }
    void open() { m_gate.open(); }
    // Waits until the writer's thread is inside a job (held there while closed).
    void waitForAJob() { m_gate.waitForTheWriter(); }
    void failOn(std::string path)
    {
        // The test's thread sets this while the writer's thread may be reading it in job().
        const std::lock_guard lock(m_mutex);
        m_failing = std::move(path);
    }

    // Runs on "the main thread" what the writer posted.
    void runPosted() { m_posted.run(); }
    std::vector<std::string> jobs()
    {
        const std::lock_guard lock(m_mutex);
        return m_jobs;
    }

private:
    // Runs on the writer's thread. The gate is passed before the lock is taken; the other way
    // round, a job held at the gate would also block jobs() and failOn() on the test's thread.
    BackgroundWriter::Result job(std::string what, const std::string& path)
    {
        m_gate.pass();
        const std::lock_guard lock(m_mutex);
        // A path fails every job of that path, while a full text fails one content only:
        // "layout=fail" lets "layout=ok" through. This has to be decided before the text is moved
        // away below.
        const bool fails = path == m_failing || what == m_failing;
        // A failing job is recorded too, so a job missing from the list never reached the disk at
        // all.
        m_jobs.push_back(std::move(what));
        if (fails)
            return atomic_file::WriteError {{"cannot write " + path + ": No space left on device"}, ENOSPC};
        return {};
    }

    WriteGate m_gate;
    PostedWork m_posted;
    std::mutex m_mutex;
    std::string m_failing;
    std::vector<std::string> m_jobs;
};

} // namespace

TEST(BackgroundWriter, WritesRealFilesAtomicallyAndRemovesThem)
{
    TempDir folder;
    const std::string layout = (folder / "layout.json").string();
    const std::string memory = (folder / "missing-apps.json").string();
    // Only the posting function is given, so the writer uses its own file functions. Whether the
    // removal replaces the waiting write of the same path or runs after it, the file is gone in
    // the end.
    BackgroundWriter writer({.post = [](std::function<void()> work) { work(); }});
    writer.write(memory, "{}");
    writer.write(layout, "[1]");
    writer.remove(memory);
    EXPECT_TRUE(writer.finish(10s).empty());
    EXPECT_EQ(atomic_file::read(layout), "[1]");
    EXPECT_FALSE(atomic_file::read(memory));
}

TEST(BackgroundWriter, AWaitingJobIsReplacedByANewerOneWhereItStands)
{
    Disk disk;
    BackgroundWriter writer(disk.options());
    disk.close();
    writer.write("preferences", "p1");
    disk.waitForAJob(); // "p1" is being written and the rest has to wait
    writer.write("layout", "l1");
    writer.remove("memory"); // must come after the layout it goes with
    writer.write("layout", "l2");
    writer.write("preferences", "p2");
    // By now "l3" stands where "l1" was queued, ahead of the removal. "p2" could not replace "p1",
    // which is already running, and so waits at the end as a job of its own.
    writer.write("layout", "l3");

    EXPECT_EQ(writer.pendingContent("layout"), std::optional<std::optional<std::string>>("l3"));
    // The outer optional tells that a job is pending, the empty inner one that it is a removal.
    // Without std::in_place, std::nullopt would empty the outer one and mean that nothing is
    // pending.
    EXPECT_EQ(writer.pendingContent("memory"), std::optional<std::optional<std::string>>(std::in_place, std::nullopt));
    // One job of this path runs and another waits; the newer content is the one reported.
    EXPECT_EQ(writer.pendingContent("preferences"), std::optional<std::optional<std::string>>("p2"));
    EXPECT_FALSE(writer.pendingContent("elsewhere"));

    disk.open();
    EXPECT_TRUE(writer.finish(10s).empty());
    EXPECT_EQ(disk.jobs(), (std::vector<std::string> {"preferences=p1", "layout=l3", "-memory", "preferences=p2"}));
    EXPECT_FALSE(writer.pendingContent("layout")) << "nothing waits or runs for it";
}

TEST(BackgroundWriter, CompletionsRunWhereTheyArePostedWithTheResultAndNotForReplacedJobs)
{
    Disk disk;
    disk.failOn("memory");
    BackgroundWriter writer(disk.options());
    std::vector<std::string> completed;
    const auto note = [&](std::string name) {
        // The name is copied because the returned function outlives this call; the list is shared
        // by reference.
        return [&completed, name](const BackgroundWriter::Result& result) {
            completed.push_back(name + (result ? " ok" : " failed: " + result.error().description));
        };
    };
    disk.close();
    writer.write("preferences", "p", note("preferences"));
    disk.waitForAJob();
    writer.write("layout", "l1", note("layout 1"));
    writer.write("memory", "m", note("memory"));
    // Replaces the waiting "l1" together with its completion, so "layout 1" is never noted, and
    // "layout 2" comes before "memory" because the job keeps its place.
    writer.write("layout", "l2", note("layout 2"));
    disk.open();
    // The one failure is that of "memory". Finishing waits for the jobs but leaves their
    // completions to whoever runs the posted work.
    ASSERT_EQ(writer.finish(10s).size(), 1u);

    EXPECT_TRUE(completed.empty()) << "completions run only where they are posted";
    disk.runPosted();
    EXPECT_EQ(completed, (std::vector<std::string> {"preferences ok", "layout 2 ok",
                                                     "memory failed: cannot write memory: No space left on device"}));
}

TEST(BackgroundWriter, FinishingSaysWhatWasNotWrittenByTheDeadline)
{
    Disk disk;
    disk.failOn("memory");
    BackgroundWriter writer(disk.options());
    writer.write("memory", "m");
    const auto failed = writer.finish(10s);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].path, "memory");
    EXPECT_EQ(failed[0].reason, "cannot write memory: No space left on device");

    disk.close();
    writer.write("layout", "l");
    disk.waitForAJob();
    writer.write("preferences", "p");
    // With no time allowed this only asks: one job is held at the gate and another waits behind
    // it.
    EXPECT_FALSE(writer.waitUntilIdle(0ms));
    // Three different reasons meet here: a failure left from before, which the first finish()
    // reported without forgetting it, the job held at the gate, and the one that never started.
    const auto late = writer.finish(0ms);
    disk.open(); // the writer's end still writes everything
    ASSERT_EQ(late.size(), 3u);
    EXPECT_EQ(late[0].path, "memory") << "its last write failed";
    EXPECT_EQ(late[1].path, "layout");
    EXPECT_EQ(late[1].reason, "still being written");
    EXPECT_EQ(late[2].path, "preferences");
    EXPECT_EQ(late[2].reason, "not written in time");

    // A later success of a path takes its failure back.
    disk.failOn("");
    writer.write("memory", "m2");
    // Also waits for "layout" and "preferences", which were still pending when the gate opened.
    EXPECT_TRUE(writer.waitUntilIdle(10s));
    EXPECT_TRUE(writer.finish(0ms).empty());
}

TEST(BackgroundWriter, ItsEndWritesEverythingHandedOver)
{
    TempDir folder;
    {
        // The inner scope ends the writer without finish(), so its destructor has to write
        // whatever still waits.
        BackgroundWriter writer({});
        for (int i = 0; i < 20; ++i)
            writer.write((folder / ("file-" + std::to_string(i % 4))).string(), std::to_string(i));
    }
    // The twenty writes go to four files, and the last one to each is among 16 to 19: "file-1"
    // gets 1, 5, 9, 13 and finally 17. Earlier contents may be skipped, but the newest must
    // arrive.
    for (int i = 16; i < 20; ++i)
        EXPECT_EQ(atomic_file::read((folder / ("file-" + std::to_string(i % 4))).string()), std::to_string(i));
}

// The memory of vanished applications must not change while the layout it goes with is
// not saved: a job handed over with `onlyAfter` fails, with that file's reason, unless
// the last job of that file succeeded by the time it runs.
TEST(BackgroundWriter, AJobAfterAFileThatIsNotSavedFailsWithThatFilesReason)
{
    struct Case {
        const char* what;
        // Written one after another before the memory is handed over; empty means that the writer
        // had no job for the layout at all, which holds nothing back.
        std::vector<std::string> layoutWrites; // "fail" fails
        bool memoryWritten;
    };
    const Case cases[] = {
        {"layout saved", {"ok"}, true},
        {"layout failed", {"fail"}, false},
        {"layout failed, then saved", {"fail", "ok"}, true},
        {"layout saved, then failed", {"ok", "fail"}, false},
        {"nothing of the layout this run", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Disk disk;
        disk.failOn("layout=fail");
        BackgroundWriter writer(disk.options());
        for (const auto& bytes : c.layoutWrites) {
            writer.write("layout", bytes);
            (void)writer.finish(10s); // each on its own, not replaced by the next
        }
        // Stays empty unless the completion runs, which tells "never completed" from "completed
        // with an error".
        std::optional<BackgroundWriter::Result> memory;
        writer.write("memory", "m", [&](const BackgroundWriter::Result& result) { memory = result; }, "layout");
        (void)writer.settle(10s);

        ASSERT_TRUE(memory);
        EXPECT_EQ(static_cast<bool>(*memory), c.memoryWritten);
        const auto jobs = disk.jobs();
        // The dependent job must not even be tried: job() would have recorded an attempt, failed
        // or not.
        EXPECT_EQ(std::find(jobs.begin(), jobs.end(), "memory=m") != jobs.end(), c.memoryWritten);
        if (!c.memoryWritten) {
            // The memory's own write was never set to fail, so this error can only be the
            // layout's, passed on.
            EXPECT_EQ(memory->error().systemError, ENOSPC);
            EXPECT_NE(memory->error().description.find("No space left on device"), std::string::npos);
        }
    }
}

TEST(BackgroundWriter, OtherWorkTakesItsTurnAndSettlingRunsTheCompletionsHere)
{
    Disk disk;
    BackgroundWriter writer(disk.options());
    std::vector<std::string> completed;
    disk.close();
    writer.write("layout", "l1", [&](const BackgroundWriter::Result&) { completed.push_back("layout"); });
    disk.waitForAJob();
    std::vector<std::string> seenByTheWork;
    // The work has no path and is queued like a write. It runs between "layout" and "preferences",
    // so the jobs it sees on the disk are exactly those handed over before it.
    writer.perform(
        [&] {
            seenByTheWork = disk.jobs();
            return BackgroundWriter::Result {};
        },
        [&](const BackgroundWriter::Result&) { completed.push_back("backup"); });
    writer.write("preferences", "p");
    EXPECT_FALSE(writer.pendingContent(""));
    disk.open();

    // Unlike finish(), settling also runs the completions, on this thread and in job order. The
    // functions posted for them are still in the Disk's queue and must not run them a second time.
    EXPECT_TRUE(writer.settle(10s).empty());
    EXPECT_EQ(seenByTheWork, std::vector<std::string> {"layout=l1"});
    EXPECT_EQ(disk.jobs(), (std::vector<std::string> {"layout=l1", "preferences=p"}));
    EXPECT_EQ(completed, (std::vector<std::string> {"layout", "backup"}));
    disk.runPosted(); // what was posted finds nothing left to run
    EXPECT_EQ(completed.size(), 2u);
}
