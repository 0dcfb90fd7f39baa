#pragma once

// A platform implementation seen from the model: refused.
#include "base/Expected.h"
  #  include "platform/linux/X11ScreenGrab.h"
