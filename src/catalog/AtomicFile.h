#pragma once

#include "base/Expected.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// Whole-file reads and crash-safe whole-file writes. A reader, or the next start after
// a crash or a power cut, sees either the old content or the new one, never a mix.
namespace atomic_file {

// What a write that has nothing to return yields on success.
struct Written { };

// Why write() failed: the description a user may be shown, and the errno behind it
// (0 when no system call failed, as for a path that names a folder or a device).
struct WriteError : Error {
    int systemError = 0;
};

// What write() returns: success, or why the old file is still there.
class [[nodiscard]] WriteResult {
public:
    WriteResult() = default;
    WriteResult(WriteError error) : m_error(std::move(error)) { }

    bool hasValue() const { return !m_error.has_value(); }
    explicit operator bool() const { return hasValue(); }
    const WriteError& error() const { return *m_error; }

private:
    std::optional<WriteError> m_error;
};

// Replaces the file at `path` with `bytes`: a temporary file in the same folder
// (".<name>.tmp-XXXXXX", created exclusively, mode 0600 or the old file's mode) is
// written, flushed to disk, renamed over the target, and the folder is flushed. On
// any failure before the rename the temporary file is removed and the old file is
// untouched. A symbolic link at `path` is kept: its target is replaced instead.
// Temporaries of earlier writes to the same name that a killed process left behind
// are removed first.
WriteResult write(const std::string& path, std::string_view bytes);

// Like write(), but never replaces anything: fails when `path` exists already.
Expected<Written> create(const std::string& path, std::string_view bytes);

// Renames `from` to `to` in the same file system, never replacing: fails when `to`
// exists already. The folder is flushed afterwards.
Expected<Written> move(const std::string& from, const std::string& to);

// What reading a whole file found. Only `read` carries bytes.
struct Content {
    enum class Status {
        read,
        missing,        // nothing at the path (ENOENT, ENOTDIR): `error` says which
        notRegularFile, // a folder, a FIFO, a device…: never opened for reading
        tooLarge,       // more bytes than the caller's limit: none of them kept
        failed,         // the read itself failed (EIO, EMFILE, ENOMEM, EACCES…): `error`
    };
    Status status = Status::read;
    std::string bytes;
    int error = 0;
};

// The whole content of the file at `path` without ever blocking on a FIFO or a device,
// and without reading more than `limit` bytes.
Content readContent(const std::string& path, std::size_t limit = SIZE_MAX);

// The whole content of a regular file, or nothing when it cannot be read.
std::optional<std::string> read(const std::string& path);

// Whether `name` is a temporary of write()/create() for the file named `target`.
bool isTemporaryOf(std::string_view name, std::string_view target);

} // namespace atomic_file
