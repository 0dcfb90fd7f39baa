#pragma once

#include "catalog/AppInfo.h"

#include <functional>
#include <vector>

// Runs an application scan away from the main thread and hands the result back on
// the main thread.
class BackgroundRunner {
public:
    using Scan = std::function<std::vector<AppInfo>()>;
    using Completion = std::function<void(std::vector<AppInfo>)>;

    virtual ~BackgroundRunner() = default;
    virtual void runScan(Scan scan, Completion completion) = 0;
};
