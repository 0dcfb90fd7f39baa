#pragma once

#include "base/Expected.h"
#include "catalog/AtomicFile.h"

#include <chrono>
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
// Each job's completion is handed to `post`, which must run it on the main thread; a
// replaced job has none. Everything but the thread's own work is for the main thread.
class BackgroundWriter {
public:
    using Result = atomic_file::WriteResult;
    using Completion = std::function<void(const Result&)>;

    struct Options {
        // Runs work on the main thread later; called from the writer's thread.
        std::function<void(std::function<void()>)> post;
        // The write itself; atomic_file::write by default. Benchmarks slow it down.
        std::function<Result(const std::string& path, std::string_view bytes)> write;
        // Deleting a file that is no longer needed; a missing file counts as deleted.
        std::function<Result(const std::string& path)> remove;
    };

    // A file that could not be written before a deadline, and why.
    struct Unwritten {
        std::string path;
        std::string reason;
    };

    explicit BackgroundWriter(Options options);
    // Finishes every job handed over, however long that takes.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    void write(std::string path, std::string bytes, Completion completion = {});
    void remove(std::string path, Completion completion = {});

    // Whether a job for `path` waits or runs.
    bool busyWith(const std::string& path) const;
    // The bytes `path` will hold once the jobs for it have run: the newest waiting or
    // running write, or nothing when the newest job removes it. Absent when no job is
    // for `path`: the file holds the newest state already.
    std::optional<std::optional<std::string>> pendingContent(const std::string& path) const;

    // Waits until every job handed over so far has run, at most `timeout`. The files that
    // do not hold their newest state then: those whose last job failed, and those with a
    // job still waiting or running at the deadline.
    std::vector<Unwritten> finish(std::chrono::milliseconds timeout);

private:
    struct Job {
        std::string path;
        std::optional<std::string> bytes; // nothing: remove the file
        Completion completion;
        std::uint64_t number = 0;
    };

    void enqueue(Job job);
    void run();

    Options m_options;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_waiting;
    std::optional<Job> m_running;
    std::uint64_t m_handedOver = 0;
    std::uint64_t m_done = 0;
    // Why the last job of a path failed; a later success takes the path out.
    std::map<std::string, std::string> m_failed;
    bool m_stopping = false;
    std::thread m_thread;
};
