#pragma once

#include "catalog/FileWriter.h"

#include <map>
#include <string>
#include <string_view>

// What the writers share about single jobs.
namespace write_jobs {

// Deletes a file; a missing file counts as deleted.
FileWriter::Result removeFile(const std::string& path);

// The refusal of a job that must follow a successful save of `onlyAfter`, or nothing
// when it may run. `failed` holds why the last job of each failed path failed; the
// refusal gives the same reason.
std::optional<FileWriter::Result> refusalAfter(const std::map<std::string, atomic_file::WriteError>& failed,
                                               const std::string& onlyAfter);

} // namespace write_jobs
