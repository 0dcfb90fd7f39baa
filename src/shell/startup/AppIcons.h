#pragma once

#include "catalog/AppInfo.h"

#include <vector>

// The process's application icons, as the model and the commands reach them.
namespace app_icons {

// Keeps the cached icons in step with a scan that changed the applications.
void sync(const std::vector<AppInfo>& apps);
// The refresh command: every icon is looked up again, and the views, which observe the
// cache's emptying, draw them anew.
void removeImages();

} // namespace app_icons
