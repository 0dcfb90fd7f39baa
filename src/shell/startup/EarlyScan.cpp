/*
 * Runs the application scan on a thread started by the constructor and joined by take() or else
 * the destructor.
 */
#include "shell/startup/EarlyScan.h"

#include "catalog/AppScanner.h"
#include "catalog/ScanCacheFile.h"

// The thread member is declared after those its lambda uses, so they are constructed before it
// starts.
EarlyScan::EarlyScan(ScanCache& cache, ScanCacheFile* file)
    : m_cache(cache)
    , m_file(file)
    , m_thread([this] {
        if (m_file != nullptr)
            m_file->load(m_cache);
        m_result = AppScanner::scan(m_cache);
    })
{
}

EarlyScan::~EarlyScan()
{
    if (m_thread.joinable())
        m_thread.join();
}

std::vector<AppInfo> EarlyScan::take()
{
    if (m_thread.joinable())
        m_thread.join();
    m_taken = true;
    return std::move(m_result);
}
