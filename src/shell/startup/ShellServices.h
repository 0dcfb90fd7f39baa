#pragma once

#include "catalog/LayoutStore.h"
#include "catalog/ScanCache.h"
#include "model/LauncherModelEnvironment.h"
#include "platform/qt/QtMainQueue.h"
#include "platform/qt/SystemClock.h"

#include <memory>

class BackgroundRunner;
class EarlyScan;
class PreferencesStore;

// The platform parts that the model of one run is given; they outlive it.
class ShellServices {
public:
    enum class Rescans {
        inBackground,     // the launcher: a worker thread, results through the event loop
        onCallingThread,  // a command run without a window: done before the call returns
    };

    // With `firstScan`, the model's first scan takes that scan's result, and later
    // scans share its cache. With `writer`, the layout's files are written through it;
    // else each at once.
    ShellServices(PreferencesStore& preferences, Rescans rescans, EarlyScan* firstScan = nullptr,
                  FileWriter* writer = nullptr);
    ~ShellServices();
    ShellServices(const ShellServices&) = delete;
    ShellServices& operator=(const ShellServices&) = delete;

    LauncherModelEnvironment environment();

    QtMainQueue mainQueue;
    SystemClock clock;
    PreferencesStore& preferences;
    // The scans' cache when there is no first scan to share one. Declared before the
    // runner, whose last scan may still use it while the runner goes.
    ScanCache scanCache;
    std::unique_ptr<BackgroundRunner> backgroundRunner;
    LayoutStore layoutStore;

private:
    EarlyScan* m_firstScan;
};
