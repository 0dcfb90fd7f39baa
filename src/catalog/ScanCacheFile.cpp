#include "catalog/ScanCacheFile.h"

#include "catalog/AtomicFile.h"
#include "catalog/ScanCache.h"
#include "platform/XdgFolders.h"

#include <filesystem>

ScanCacheFile::ScanCacheFile(std::string path) : m_path(std::move(path)) { }

ScanCacheFile ScanCacheFile::standard()
{
    return ScanCacheFile(xdg::cacheHome() + "/Tilewarden/scan-cache");
}

bool ScanCacheFile::load(ScanCache& cache)
{
    const std::optional<std::string> bytes = atomic_file::read(m_path);
    const bool restored = bytes && cache.restore(*bytes);
    const std::lock_guard lock(m_mutex);
    // What was read needs no writing back; anything else is written after the next scan.
    m_writtenRevision = restored ? std::optional(cache.revision()) : std::nullopt;
    return restored;
}

void ScanCacheFile::saveIfChanged(const ScanCache& cache)
{
    const std::lock_guard lock(m_mutex);
    const std::uint64_t revision = cache.revision();
    if (m_writtenRevision == revision)
        return;
    // The names of the user's applications and where their programs are: the user's only.
    const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
    std::error_code ignored;
    if (std::filesystem::create_directories(folder, ignored))
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
    if (atomic_file::write(m_path, cache.serialized()))
        m_writtenRevision = revision;
}
