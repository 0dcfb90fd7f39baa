/*
 * Turns the modification time that stat() reports into a Timestamp, for a path or for a result
 * already at hand.
 */
#include "catalog/EntryReader.h"

#include <chrono>

std::optional<Timestamp> modificationTime(const std::string& path)
{
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0)
        return std::nullopt;
    return modificationTime(file);
}

Timestamp modificationTime(const struct stat& file)
{
    const auto sinceEpoch = std::chrono::seconds(file.st_mtim.tv_sec) + std::chrono::nanoseconds(file.st_mtim.tv_nsec);
    // Any precision finer than Timestamp's own is cut off.
    return Timestamp(std::chrono::duration_cast<Timestamp::duration>(sinceEpoch));
}
