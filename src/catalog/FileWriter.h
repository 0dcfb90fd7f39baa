#pragma once

#include "catalog/AtomicFile.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Where the stores' files go: written at once on the calling thread, or handed to a
// thread of their own so that no frame waits for the disk. Either way each file is
// replaced atomically, jobs run in the order they were handed over, and a job's
// completion learns how it went.
class FileWriter {
public:
    using Result = atomic_file::WriteResult;
    using Completion = std::function<void(const Result&)>;

    // A file that does not hold its newest state, and why.
    struct Unwritten {
        std::string path;
        std::string reason;
    };

    virtual ~FileWriter() = default;

    // Replaces the file at `path` with `bytes`. With `onlyAfter`, the job fails without
    // touching the file unless the last job for that path succeeded: the memory of
    // vanished applications must never be replaced while the layout it goes with is not
    // saved.
    virtual void write(std::string path, std::string bytes, Completion completion, std::string onlyAfter = {}) = 0;
    // Deletes the file at `path`; a missing file counts as deleted.
    virtual void remove(std::string path, Completion completion, std::string onlyAfter = {}) = 0;
    // Other work on the stored files that must take its turn with the writes.
    virtual void perform(std::function<Result()> work, Completion completion) = 0;

    // The bytes `path` will hold once the jobs for it have run: the newest write, or
    // nothing when the newest job removes it. Absent when no job for it waits or runs.
    virtual std::optional<std::optional<std::string>> pendingContent(const std::string& path) const = 0;

    // Waits, at most `timeout`, for every job handed over so far, runs the completions of
    // those that ran, and lists the files that do not hold their newest state.
    virtual std::vector<Unwritten> settle(std::chrono::milliseconds timeout) = 0;
};
