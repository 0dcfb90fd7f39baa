#include "platform/linux/X11ScreenGrab.h"
#include "platform/qt/SystemClock.h"
#include "views/Tile.h"
