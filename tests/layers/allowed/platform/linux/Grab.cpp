#include "graphics/BlockAverage.h"
#include "platform/XdgFolders.h"
