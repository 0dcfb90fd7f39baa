/*
 * Scans the applications on a thread started by the constructor; take() joins it first, so
 * m_result is complete before being moved out.
 */
#include "shell/EarlyScan.h"

#include "catalog/AppScanner.h"

EarlyScan::EarlyScan(ScanCache& cache)
    : m_cache(cache)
    , m_thread([this] { m_result = AppScanner::scan(m_cache); })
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
