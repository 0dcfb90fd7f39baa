#include "catalog/BackgroundWriter.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace {

BackgroundWriter::Result removeFile(const std::string& path)
{
    if (unlink(path.c_str()) == 0 || errno == ENOENT)
        return {};
    const int error = errno;
    return atomic_file::WriteError {{"cannot delete " + path + ": " + std::system_category().message(error)}, error};
}

} // namespace

BackgroundWriter::BackgroundWriter(Options options)
    : m_options(std::move(options))
{
    if (!m_options.write)
        m_options.write = [](const std::string& path, std::string_view bytes) { return atomic_file::write(path, bytes); };
    if (!m_options.remove)
        m_options.remove = removeFile;
    m_thread = std::thread([this] { run(); });
}

BackgroundWriter::~BackgroundWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void BackgroundWriter::write(std::string path, std::string bytes, Completion completion)
{
    enqueue({std::move(path), std::move(bytes), std::move(completion)});
}

void BackgroundWriter::remove(std::string path, Completion completion)
{
    enqueue({std::move(path), std::nullopt, std::move(completion)});
}

void BackgroundWriter::enqueue(Job job)
{
    {
        const std::lock_guard lock(m_mutex);
        job.number = ++m_handedOver;
        const auto waiting = std::find_if(m_waiting.begin(), m_waiting.end(),
                                          [&](const Job& other) { return other.path == job.path; });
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

bool BackgroundWriter::busyWith(const std::string& path) const
{
    return pendingContent(path).has_value();
}

std::optional<std::optional<std::string>> BackgroundWriter::pendingContent(const std::string& path) const
{
    const std::lock_guard lock(m_mutex);
    // A waiting job is newer than the running one.
    for (const Job& job : m_waiting) {
        if (job.path == path)
            return job.bytes;
    }
    if (m_running && m_running->path == path)
        return m_running->bytes;
    return std::nullopt;
}

std::vector<BackgroundWriter::Unwritten> BackgroundWriter::finish(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    const std::uint64_t target = m_handedOver;
    m_changed.wait_for(lock, timeout, [&] { return m_done >= target; });
    std::vector<Unwritten> unwritten;
    const auto pending = [&](const std::string& path) {
        return (m_running && m_running->path == path)
            || std::any_of(m_waiting.begin(), m_waiting.end(), [&](const Job& job) { return job.path == path; });
    };
    for (const auto& [path, reason] : m_failed) {
        if (!pending(path))
            unwritten.push_back({path, reason});
    }
    if (m_running)
        unwritten.push_back({m_running->path, "still being written"});
    for (const Job& job : m_waiting)
        unwritten.push_back({job.path, "not written in time"});
    return unwritten;
}

void BackgroundWriter::run()
{
    std::unique_lock lock(m_mutex);
    while (true) {
        m_changed.wait(lock, [&] { return m_stopping || !m_waiting.empty(); });
        if (m_waiting.empty())
            return; // stopping, with everything written
        m_running = std::move(m_waiting.front());
        m_waiting.pop_front();
        const Job& job = *m_running;

        lock.unlock();
        Result result = job.bytes ? m_options.write(job.path, *job.bytes) : m_options.remove(job.path);
        lock.lock();

        if (result)
            m_failed.erase(job.path);
        else
            m_failed[job.path] = result.error().description;
        // Posted before the job counts as done, so that whoever finish() woke finds it.
        if (Completion completion = std::move(m_running->completion); completion && m_options.post) {
            lock.unlock();
            m_options.post([completion = std::move(completion), result = std::move(result)] { completion(result); });
            lock.lock();
        }
        m_running.reset();
        ++m_done;
        m_changed.notify_all();
    }
}
