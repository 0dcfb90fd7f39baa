#pragma once

#include "graphics/ImageEffects.h"
