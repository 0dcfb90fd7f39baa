#pragma once

#include "catalog/LayoutStore.h"
#include "model/LauncherModelEnvironment.h"
#include "platform/qt/QtMainQueue.h"
#include "platform/qt/SystemClock.h"

#include <memory>

class BackgroundRunner;
class PreferencesStore;

// The platform parts that the model of one run is given; they outlive it.
class ShellServices {
public:
    enum class Rescans {
        inBackground,     // the launcher: a worker thread, results through the event loop
        onCallingThread,  // a command run without a window: done before the call returns
    };

    ShellServices(PreferencesStore& preferences, Rescans rescans);
    ~ShellServices();
    ShellServices(const ShellServices&) = delete;
    ShellServices& operator=(const ShellServices&) = delete;

    LauncherModelEnvironment environment();

    QtMainQueue mainQueue;
    SystemClock clock;
    PreferencesStore& preferences;
    std::unique_ptr<BackgroundRunner> backgroundRunner;
    LayoutStore layoutStore;
};
