#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

class ScanCache;

// Keeps the scan cache between runs of the program, so that the first scan of a run
// judges again only the entries that changed since the last one. Only ever a shortcut:
// a file that is missing, damaged or of another version gives an empty cache, and one
// that cannot be written is left as it was.
class ScanCacheFile {
public:
    explicit ScanCacheFile(std::string path);
    // "scan-cache" in $XDG_CACHE_HOME/Tilewarden.
    static ScanCacheFile standard();

    const std::string& path() const { return m_path; }

    // Fills `cache` from the file; false when nothing usable was there.
    bool load(ScanCache& cache);
    // Writes `cache` if a scan changed it since it was loaded or last written. Safe on
    // any thread.
    void saveIfChanged(const ScanCache& cache);

private:
    std::string m_path;
    std::mutex m_mutex;
    std::optional<std::uint64_t> m_writtenRevision;
};
