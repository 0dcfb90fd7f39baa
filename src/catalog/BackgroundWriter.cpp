/*
 * Queues file jobs and carries them out one at a time on a worker thread. enqueue() puts a job in
 * m_waiting; run() moves it to m_running, carries it out with the mutex released, records a
 * failure in m_failed and puts the completion in m_due, which runDueCompletions() empties.
 * m_changed announces both new and finished jobs, so it wakes the worker as well as callers
 * waiting for m_done to catch up with m_handedOver.
 */
#include "catalog/BackgroundWriter.h"

#include "catalog/WriteJobs.h"

#include <algorithm>

BackgroundWriter::BackgroundWriter(Options options)
    : m_options(std::move(options))
{
    if (!m_options.write)
        m_options.write = [](const std::string& path, std::string_view bytes) { return atomic_file::write(path, bytes); };
    if (!m_options.remove)
        m_options.remove = write_jobs::removeFile;
    // Started last: run() reads m_options without the lock, so the defaults above must be in place
    // before the thread exists.
    m_thread = std::thread([this] { run(); });
}

BackgroundWriter::~BackgroundWriter()
{
    {
        // Set under the lock, or the worker could test its wait condition, miss the flag and then
        // sleep through the notification, leaving join() waiting forever.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void BackgroundWriter::write(std::string path, std::string bytes, Completion completion, std::string onlyAfter)
{
    enqueue({std::move(path), std::move(bytes), {}, std::move(onlyAfter), std::move(completion)});
}

void BackgroundWriter::remove(std::string path, Completion completion, std::string onlyAfter)
{
    enqueue({std::move(path), std::nullopt, {}, std::move(onlyAfter), std::move(completion)});
}

void BackgroundWriter::perform(std::function<Result()> work, Completion completion)
{
    enqueue({{}, std::nullopt, std::move(work), {}, std::move(completion)});
}

void BackgroundWriter::enqueue(Job job)
{
    {
        const std::lock_guard lock(m_mutex);
        // With A and B waiting, a second write of A makes this 3 and m_done 1; the two jobs left
        // bring m_done to 3, so waits that compare the counters still end.
        ++m_handedOver;
        const auto waiting = job.path.empty()
            ? m_waiting.end()
            : std::find_if(m_waiting.begin(), m_waiting.end(), [&](const Job& other) { return other.path == job.path; });
        if (waiting != m_waiting.end()) {
            // Its place in the queue stays: what had to follow it still follows. It counts
            // as done for finish(), since the newer job stands in for it.
            *waiting = std::move(job);
            ++m_done;
        } else {
            m_waiting.push_back(std::move(job));
        }
    }
    m_changed.notify_all();
}

std::optional<std::optional<std::string>> BackgroundWriter::pendingContent(const std::string& path) const
{
    if (path.empty())
        return std::nullopt; // the other work, which writes no file of its own
    const std::lock_guard lock(m_mutex);
    // A waiting job is newer than the running one.
    for (const Job& job : m_waiting) {
        // The outer optional says that a job is pending; an empty inner one says that this job
        // removes the file.
        if (job.path == path)
            return job.bytes;
    }
    if (m_running && m_running->path == path)
        return m_running->bytes;
    return std::nullopt;
}

bool BackgroundWriter::waitForJobsHandedOver(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds timeout)
{
    const std::uint64_t target = m_handedOver;
    return m_changed.wait_for(lock, timeout, [&] { return m_done >= target; });
}

bool BackgroundWriter::waitUntilIdle(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return waitForJobsHandedOver(lock, timeout);
}

std::vector<FileWriter::Unwritten> BackgroundWriter::finish(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    waitForJobsHandedOver(lock, timeout);
    std::vector<Unwritten> unwritten;
    const auto pending = [&](const std::string& path) {
        return (m_running && m_running->path == path)
            || std::any_of(m_waiting.begin(), m_waiting.end(), [&](const Job& job) { return job.path == path; });
    };
    for (const auto& [path, reason] : m_failed) {
        // A path with a newer job pending is listed below instead, so its old failure does not add
        // a second entry.
        if (!pending(path))
            unwritten.push_back({path, reason.description});
    }
    if (m_running && !m_running->path.empty())
        unwritten.push_back({m_running->path, "still being written"});
    for (const Job& job : m_waiting) {
        if (!job.path.empty())
            unwritten.push_back({job.path, "not written in time"});
    }
    return unwritten;
}

std::vector<FileWriter::Unwritten> BackgroundWriter::settle(std::chrono::milliseconds timeout)
{
    // finish() has released the mutex by the time the completions run, and jobs they hand over are
    // not in this list.
    auto unwritten = finish(timeout);
    runDueCompletions();
    return unwritten;
}

void BackgroundWriter::runDueCompletions()
{
    // One at a time, unlocked: a completion may hand over new jobs.
    while (true) {
        std::function<void()> completion;
        {
            const std::lock_guard lock(m_mutex);
            if (m_due.empty())
                return;
            completion = std::move(m_due.front());
            m_due.pop_front();
        }
        completion();
    }
}

FileWriter::Result BackgroundWriter::carryOut(const Job& job)
{
    if (job.work)
        return job.work();
    if (auto refused = write_jobs::refusalAfter(m_failed, job.onlyAfter))
        return std::move(*refused);
    // Bytes that are present but empty still go to write; absent bytes mean removal.
    return job.bytes ? m_options.write(job.path, *job.bytes) : m_options.remove(job.path);
}

void BackgroundWriter::run()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [&] { return m_stopping || !m_waiting.empty(); });
        if (m_waiting.empty())
            return; // stopping, with everything written
        // Moved within one hold of the lock, so pendingContent() and finish() find the job either
        // waiting or running, never in between.
        m_running = std::move(m_waiting.front());
        m_waiting.pop_front();
        const Job& job = *m_running;

        // Only this thread changes m_failed, so it may read it unlocked.
        lock.unlock();
        Result result = carryOut(job);
        lock.lock();

        if (!job.path.empty()) {
            if (result)
                m_failed.erase(job.path);
            else
                m_failed[job.path] = result.error();
        }
        // Due before the job counts as done, so that whoever finish() woke finds it.
        bool postDue = false;
        if (Completion completion = std::move(m_running->completion)) {
            m_due.push_back([completion = std::move(completion), result = std::move(result)] { completion(result); });
            postDue = static_cast<bool>(m_options.post);
        }
        if (postDue) {
            // runDueCompletions() takes the mutex, so a post that ran it at once would deadlock if
            // the lock were held here. m_running stays set meanwhile, so the job still counts as
            // pending.
            lock.unlock();
            m_options.post([this] { runDueCompletions(); });
            lock.lock();
        }
        m_running.reset();
        ++m_done;
        m_changed.notify_all();
    }
}
