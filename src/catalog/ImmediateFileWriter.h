#pragma once

#include "catalog/FileWriter.h"

#include <map>
#include <string_view>

// Writes every file at once, on the calling thread, before the call returns: for the
// commands run without a launcher, and for tests.
class ImmediateFileWriter final : public FileWriter {
public:
    using WriteFile = std::function<Result(const std::string& path, std::string_view bytes)>;
    using RemoveFile = std::function<Result(const std::string& path)>;

    // atomic_file::write and unlink by default; tests make them fail.
    explicit ImmediateFileWriter(WriteFile writeFile = {}, RemoveFile removeFile = {});

    void write(std::string path, std::string bytes, Completion completion, std::string onlyAfter = {}) override;
    void remove(std::string path, Completion completion, std::string onlyAfter = {}) override;
    void perform(std::function<Result()> work, Completion completion) override;
    std::optional<std::optional<std::string>> pendingContent(const std::string& path) const override;
    std::vector<Unwritten> settle(std::chrono::milliseconds timeout) override;

private:
    void finished(const std::string& path, const Result& result, const Completion& completion);

    WriteFile m_writeFile;
    RemoveFile m_removeFile;
    // Why the last job of a path failed; a later success takes the path out.
    std::map<std::string, atomic_file::WriteError> m_failed;
};
