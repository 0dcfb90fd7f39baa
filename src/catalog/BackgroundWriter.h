#pragma once

#include "catalog/FileWriter.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Writes the files of stored state on a thread of its own, so that no frame waits for
// the disk: the main thread turns its state into bytes and hands them over.
//
// Jobs run one at a time in the order they were handed over. A write or removal of a path
// whose earlier job is still waiting replaces that job where it stands in the queue, so
// only the newest bytes of a file are written, and a job that had to come after the
// replaced one (the memory of vanished applications after the layout) still does.
//
// Completions run on the main thread: the writer keeps them until then and hands `post`
// a function that runs those that are due; settle() runs them too. A replaced job has
// none. Everything but the thread's own work is for the main thread.
class BackgroundWriter final : public FileWriter {
public:
    struct Options {
        // Runs work on the main thread later, and never once the writer is gone; called
        // from the writer's thread.
        std::function<void(std::function<void()>)> post;
        // The write itself; atomic_file::write by default. Benchmarks slow it down.
        std::function<Result(const std::string& path, std::string_view bytes)> write;
        // Deleting a file that is no longer needed; a missing file counts as deleted.
        std::function<Result(const std::string& path)> remove;
    };

    explicit BackgroundWriter(Options options);
    // Finishes every job handed over, however long that takes; completions not yet run
    // are dropped.
    ~BackgroundWriter() override;
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    void write(std::string path, std::string bytes, Completion completion = {}, std::string onlyAfter = {}) override;
    void remove(std::string path, Completion completion = {}, std::string onlyAfter = {}) override;
    void perform(std::function<Result()> work, Completion completion) override;

    std::optional<std::optional<std::string>> pendingContent(const std::string& path) const override;

    // Waits until every job handed over so far has run, at most `timeout`; whether they did.
    bool waitUntilIdle(std::chrono::milliseconds timeout);
    // Waits until every job handed over so far has run, at most `timeout`. The files that
    // do not hold their newest state then: those whose last job failed, and those with a
    // job still waiting or running at the deadline.
    std::vector<Unwritten> finish(std::chrono::milliseconds timeout);
    // finish(), then the completions of the jobs that ran, here and now.
    std::vector<Unwritten> settle(std::chrono::milliseconds timeout) override;

private:
    struct Job {
        std::string path; // empty for other work, which nothing replaces
        std::optional<std::string> bytes; // nothing: remove the file
        std::function<Result()> work;
        std::string onlyAfter;
        Completion completion;
    };

    void enqueue(Job job);
    // Waits, holding `lock` on m_mutex, until the jobs handed over so far have run.
    bool waitForJobsHandedOver(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds timeout);
    void run();
    Result carryOut(const Job& job);
    void runDueCompletions();

    Options m_options;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_waiting;
    std::optional<Job> m_running;
    std::uint64_t m_handedOver = 0;
    std::uint64_t m_done = 0;
    // Why the last job of a path failed; a later success takes the path out.
    std::map<std::string, atomic_file::WriteError> m_failed;
    // Completions of jobs that ran, in order, for the main thread.
    std::deque<std::function<void()>> m_due;
    bool m_stopping = false;
    std::thread m_thread;
};
