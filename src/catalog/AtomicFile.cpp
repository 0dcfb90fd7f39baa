#include "catalog/AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace atomic_file {
namespace {

// mkostemp's random part.
constexpr std::size_t uniqueLength = 6;

struct PathParts {
    std::string folder;
    std::string name;
};

PathParts split(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string temporaryPrefix(std::string_view target)
{
    return "." + std::string(target) + ".tmp-";
}

WriteError failure(std::string_view what, const std::string& path, int error)
{
    return WriteError {{std::string(what) + " " + path + ": " + std::system_category().message(error)}, error};
}

// Nothing else writes our files (one instance per user), so every temporary of the
// same target is a leftover of a process that was killed mid-write.
void removeStaleTemporaries(const PathParts& parts)
{
    DIR* dir = opendir(parts.folder.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (isTemporaryOf(entry->d_name, parts.name))
            unlinkat(dirfd(dir), entry->d_name, 0); // a failure only leaves the leftover
    }
    closedir(dir);
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes a finished rename survive a power cut. Its failure is skipped: the new
// content is in place already, and there is nothing left to undo.
void syncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// The file a symbolic link points to, so that a user's link survives our writes.
// A dangling link is replaced by the file itself.
std::string resolvedTarget(const std::string& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

// A temporary file's path, or why it could not be made (then it is gone).
struct Temporary {
    std::string path;
    std::optional<WriteError> failure;
};

// A new temporary next to the target holding `bytes`, flushed to disk, with the old
// file's owner and mode when there is one.
Temporary writeTemporary(const PathParts& parts, std::string_view bytes, const struct stat* old)
{
    std::string temporary = parts.folder + "/" + temporaryPrefix(parts.name) + std::string(uniqueLength, 'X');
    const int fd = mkostemp(temporary.data(), O_CLOEXEC); // O_EXCL, mode 0600
    if (fd < 0)
        return {{}, failure("cannot create a temporary file in", parts.folder, errno)};
    if (old != nullptr) {
        // Ownership can only be kept by a privileged process; otherwise it is ours anyway.
        [[maybe_unused]] const int ignored = fchown(fd, old->st_uid, old->st_gid);
    }
    bool ok = fchmod(fd, old != nullptr ? (old->st_mode & 07777) : 0600) == 0 && writeAll(fd, bytes)
        && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(temporary.c_str());
        return {{}, failure("cannot write", temporary, error)};
    }
    return {std::move(temporary), std::nullopt};
}

// rename() that fails instead of replacing an existing file.
int renameNoReplace(const std::string& from, const std::string& to)
{
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // File systems without RENAME_NOREPLACE: a hard link never replaces either.
    if (link(from.c_str(), to.c_str()) != 0)
        return -1;
    unlink(from.c_str());
    return 0;
}

} // namespace

bool isTemporaryOf(std::string_view name, std::string_view target)
{
    const std::string prefix = temporaryPrefix(target);
    if (name.size() != prefix.size() + uniqueLength || !name.starts_with(prefix))
        return false;
    const std::string_view unique = name.substr(prefix.size());
    return std::all_of(unique.begin(), unique.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

WriteResult write(const std::string& path, std::string_view bytes)
{
    const std::string target = resolvedTarget(path);
    const PathParts parts = split(target);
    removeStaleTemporaries(parts);
    struct stat old;
    const bool hasOld = stat(target.c_str(), &old) == 0;
    // rename() would replace a FIFO or a device node too; those are not ours to replace.
    if (hasOld && !S_ISREG(old.st_mode))
        return WriteError {{"not a regular file: " + target}};
    const auto temporary = writeTemporary(parts, bytes, hasOld ? &old : nullptr);
    if (temporary.failure)
        return *temporary.failure;
    if (std::rename(temporary.path.c_str(), target.c_str()) != 0) {
        const int error = errno;
        unlink(temporary.path.c_str());
        return failure("cannot replace", target, error);
    }
    syncFolder(parts.folder);
    return {};
}

Expected<Written> create(const std::string& path, std::string_view bytes)
{
    const PathParts parts = split(path);
    removeStaleTemporaries(parts);
    const auto temporary = writeTemporary(parts, bytes, nullptr);
    if (temporary.failure)
        return Error(*temporary.failure);
    if (renameNoReplace(temporary.path, path) != 0) {
        const int error = errno;
        unlink(temporary.path.c_str());
        return Error(failure("cannot create", path, error));
    }
    syncFolder(parts.folder);
    return Written {};
}

Expected<Written> move(const std::string& from, const std::string& to)
{
    if (renameNoReplace(from, to) != 0)
        return Error(failure("cannot move " + from + " to", to, errno));
    syncFolder(split(to).folder);
    return Written {};
}

Content readContent(const std::string& path, std::size_t limit)
{
    using Status = Content::Status;
    const auto failedWith = [](Status status, int error) { return Content {status, {}, error}; };
    const auto missingOrFailed = [&](int error) {
        return failedWith(error == ENOENT || error == ENOTDIR ? Status::missing : Status::failed, error);
    };
    // Looked at before opening: opening some devices has effects of its own.
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return missingOrFailed(errno);
    if (!S_ISREG(status.st_mode))
        return failedWith(Status::notRegularFile, 0);
    if (static_cast<std::uintmax_t>(status.st_size) > limit)
        return failedWith(Status::tooLarge, 0);
    // O_NONBLOCK: a FIFO put in place of the file since the look must not hang the caller.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return missingOrFailed(errno);
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return failedWith(Status::notRegularFile, 0);
    }
    Content content;
    try {
        content.bytes.reserve(std::min(static_cast<std::size_t>(status.st_size), limit));
    } catch (const std::bad_alloc&) {
        close(fd);
        return failedWith(Status::failed, ENOMEM);
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            close(fd);
            return failedWith(Status::failed, error);
        }
        // The file may grow while it is read.
        if (static_cast<std::size_t>(count) > limit - content.bytes.size()) {
            close(fd);
            return failedWith(Status::tooLarge, 0);
        }
        content.bytes.append(buffer, static_cast<std::size_t>(count));
    }
    close(fd);
    return content;
}

std::optional<std::string> read(const std::string& path)
{
    Content content = readContent(path);
    if (content.status != Content::Status::read)
        return std::nullopt;
    return std::move(content.bytes);
}

} // namespace atomic_file
