#pragma once

#include "catalog/AppInfo.h"

#include <thread>
#include <vector>

class ScanCache;
class ScanCacheFile;

// The start-up scan, begun on a thread of its own as the process starts, so that it
// overlaps with connecting to the display; the model still takes its result
// synchronously while it is created.
class EarlyScan {
public:
    // The scan fills `cache`, which the run's later scans share; it outlives this, and
    // so does `file`, where the cache of the last run is read from first (if given).
    explicit EarlyScan(ScanCache& cache, ScanCacheFile* file = nullptr);
    ~EarlyScan();
    EarlyScan(const EarlyScan&) = delete;
    EarlyScan& operator=(const EarlyScan&) = delete;

    // Waits for the scan and hands over its result; once only.
    std::vector<AppInfo> take();
    bool taken() const { return m_taken; }
    ScanCache& cache() const { return m_cache; }
    ScanCacheFile* cacheFile() const { return m_file; }

private:
    ScanCache& m_cache;
    ScanCacheFile* m_file;
    std::vector<AppInfo> m_result;
    std::thread m_thread;
    bool m_taken = false;
};
