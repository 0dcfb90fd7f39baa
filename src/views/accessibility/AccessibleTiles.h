#pragma once

#include "views/accessibility/AccessibleTile.h"

#include <vector>

class LauncherModel;

// The tiles a screen reader is shown, read from the model as it is now: only those of the
// page on screen, in reading order, so that what is read is what is seen.
namespace accessible_tiles {

// The grid's shown page: the layout's items, or the search results while searching.
std::vector<AccessibleTile> ofGrid(const LauncherModel& model);
// The open folder's shown page; none while no folder is open.
std::vector<AccessibleTile> ofOpenFolder(const LauncherModel& model);

} // namespace accessible_tiles
