#include "catalog/SetAside.h"

#include "catalog/AtomicFile.h"

#include <sys/stat.h>

namespace set_aside {
namespace {

// Far more names per stamp than can ever be needed.
constexpr int maxAttempts = 10000;

// Anything under this name, even a dangling link, occupies it.
bool exists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

std::string nameFor(std::string_view prefix, std::string_view stamp, int attempt)
{
    const std::string suffix = attempt > 1 ? "-" + std::to_string(attempt) : "";
    return std::string(prefix) + std::string(stamp) + suffix + ".json";
}

// Tries `put` on free names in turn; a name that fills up between the look and the try
// was taken by someone else, any other failure ends the search.
template <class Put>
std::optional<std::string> firstFreeName(const std::string& folder, std::string_view prefix,
                                         std::string_view stamp, Put put)
{
    for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
        const std::string name = nameFor(prefix, stamp, attempt);
        const std::string target = folder + "/" + name;
        if (exists(target))
            continue;
        if (put(target))
            return name;
        if (!exists(target))
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> keep(const std::string& path, const std::string& folder, std::string_view prefix,
                                std::string_view stamp)
{
    // Moving keeps the file exactly as it was, whatever it is.
    const auto move = [&](const std::string& target) { return atomic_file::move(path, target).hasValue(); };
    if (auto moved = firstFreeName(folder, prefix, stamp, move))
        return moved;
    // A copy keeps at least the bytes.
    const auto bytes = atomic_file::read(path);
    if (!bytes)
        return std::nullopt;
    const auto copy = [&](const std::string& target) { return atomic_file::create(target, *bytes).hasValue(); };
    return firstFreeName(folder, prefix, stamp, copy);
}

} // namespace set_aside
