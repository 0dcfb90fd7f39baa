#pragma once

#include "catalog/AppInfo.h"

#include <vector>

// The process's application icons, as the model and the commands reach them.
namespace app_icons {

// Keeps the cached icons in step with a scan that changed the applications.
void sync(const std::vector<AppInfo>& apps);
// The refresh command: every icon is fetched again on its next drawing.
void removeImages();

} // namespace app_icons
