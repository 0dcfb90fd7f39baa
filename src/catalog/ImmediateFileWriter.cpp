/*
 * Runs each job to its end inside the call, completion included. write() and remove() first ask
 * write_jobs::refusalAfter about `onlyAfter`; the refusal, or else the result of the real work,
 * goes through finished(). That keeps the last error of each path in m_failed, which later jobs
 * are checked against and settle() reports.
 */
#include "catalog/ImmediateFileWriter.h"

#include "catalog/WriteJobs.h"

ImmediateFileWriter::ImmediateFileWriter(WriteFile writeFile, RemoveFile removeFile)
    : m_writeFile(writeFile ? std::move(writeFile) : WriteFile(atomic_file::write))
    , m_removeFile(removeFile ? std::move(removeFile) : RemoveFile(write_jobs::removeFile))
{
}

void ImmediateFileWriter::write(std::string path, std::string bytes, Completion completion, std::string onlyAfter)
{
    auto refused = write_jobs::refusalAfter(m_failed, onlyAfter);
    finished(path, refused ? std::move(*refused) : m_writeFile(path, bytes), completion);
}

void ImmediateFileWriter::remove(std::string path, Completion completion, std::string onlyAfter)
{
    auto refused = write_jobs::refusalAfter(m_failed, onlyAfter);
    finished(path, refused ? std::move(*refused) : m_removeFile(path), completion);
}

// There is no path here, so a failure reaches the completion alone and does not show in settle().
void ImmediateFileWriter::perform(std::function<Result()> work, Completion completion)
{
    const Result result = work();
    if (completion)
        completion(result);
}

// m_failed is updated before the completion runs, so a job started from the completion already
// sees this result.
void ImmediateFileWriter::finished(const std::string& path, const Result& result, const Completion& completion)
{
    if (result)
        m_failed.erase(path);
    else
        m_failed[path] = result.error();
    if (completion)
        completion(result);
}

std::optional<std::optional<std::string>> ImmediateFileWriter::pendingContent(const std::string&) const
{
    return std::nullopt; // nothing ever waits
}

std::vector<FileWriter::Unwritten> ImmediateFileWriter::settle(std::chrono::milliseconds)
{
    std::vector<Unwritten> unwritten;
    for (const auto& [path, reason] : m_failed)
        unwritten.push_back({path, reason.description});
    return unwritten;
}
