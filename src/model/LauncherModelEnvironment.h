#pragma once

#include "catalog/AppInfo.h"

#include <functional>
#include <string>
#include <vector>

class BackgroundRunner;
class Clock;
class LayoutStore;
class MainQueue;
class PreferencesStore;

// What the launcher model is given by the platform. Everything here outlives the model.
struct LauncherModelEnvironment {
    MainQueue& mainQueue;
    const Clock& clock;
    PreferencesStore& preferences;
    BackgroundRunner& backgroundRunner;
    LayoutStore& layoutStore;
    // The application scan; runs on the main thread once at creation, afterwards
    // through the background runner.
    std::function<std::vector<AppInfo>()> scan;
    // Keeps the icon cache in step with a scan that changed the applications.
    std::function<void(const std::vector<AppInfo>&)> syncIcons;
    // The user's home folder, for the exchange document's "~" paths.
    std::function<std::string()> homeFolder;
};
