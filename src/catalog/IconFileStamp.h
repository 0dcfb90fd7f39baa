#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What tells one version of an icon file from another: where it is, which file is there
// (device and inode), when it was last written, and how long it is. A file replaced by
// renaming, edited in place or touched gets another stamp.
struct IconFileStamp {
    std::string path;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::uint64_t size = 0;

    // The stamp of the regular file at `path` (symbolic links followed), or nothing.
    static std::optional<IconFileStamp> of(const std::string& path);

    bool operator==(const IconFileStamp&) const = default;
};
