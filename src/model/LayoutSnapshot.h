#pragma once

#include "catalog/LaunchItem.h"
#include "catalog/MissingApp.h"

// What a layout change may alter, as it was at one moment: the arrangement, the memory of
// vanished applications and the grid's size. A plain value, so that a step of the undo
// history keeps its own copy whatever the model does afterwards.
struct LayoutSnapshot {
    Layout items;
    LayoutReconciler::MissingApps missingApps;
    long long columns = 0;
    long long rows = 0;
};
