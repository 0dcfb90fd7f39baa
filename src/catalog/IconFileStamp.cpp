/*
 * Takes a file's identity, time and size from one stat call, so that they describe one moment; a
 * failed call or anything but a regular file gives no stamp.
 */
#include "catalog/IconFileStamp.h"

#include <sys/stat.h>

std::optional<IconFileStamp> IconFileStamp::of(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return IconFileStamp {
        .path = path,
        .device = static_cast<std::uint64_t>(status.st_dev),
        .inode = static_cast<std::uint64_t>(status.st_ino),
        .modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000
                               + status.st_mtim.tv_nsec,
        .size = static_cast<std::uint64_t>(status.st_size),
    };
}
