/*
 * Deletes files and decides whether a job must be refused because the save it depends on failed,
 * reporting both as a `FileWriter::Result`.
 */
#include "catalog/WriteJobs.h"

#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace write_jobs {

FileWriter::Result removeFile(const std::string& path)
{
    if (unlink(path.c_str()) == 0 || errno == ENOENT)
        return {};
    // Saved before the message is built, since the string work may itself change `errno`.
    const int error = errno;
    return atomic_file::WriteError {{"cannot delete " + path + ": " + std::system_category().message(error)}, error};
}

std::optional<FileWriter::Result> refusalAfter(const std::map<std::string, atomic_file::WriteError>& failed,
                                               const std::string& onlyAfter)
{
    if (onlyAfter.empty())
        return std::nullopt;
    const auto found = failed.find(onlyAfter);
    if (found == failed.end())
        return std::nullopt;
    const auto slash = onlyAfter.rfind('/');
    const std::string name = slash == std::string::npos ? onlyAfter : onlyAfter.substr(slash + 1);
    // Only the last path component is named: "/a/b.json" gives "b.json". The system error is
    // passed on unchanged.
    return atomic_file::WriteError {{"not written while " + name + " is not saved: " + found->second.description},
                                    found->second.systemError};
}

} // namespace write_jobs
