#pragma once

#include "catalog/AppInfo.h"

#include <functional>
#include <vector>

// Runs an application scan away from the main thread and hands the result back on
// the main thread. It lives beside the scanner because its work is the scan; the
// threads behind it are the platform's (platform/qt implements it).
class BackgroundRunner {
public:
    using Scan = std::function<std::vector<AppInfo>()>;
    using Completion = std::function<void(std::vector<AppInfo>)>;

    virtual ~BackgroundRunner() = default;
    virtual void runScan(Scan scan, Completion completion) = 0;
};
