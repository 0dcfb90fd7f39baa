#pragma once

#include "catalog/AppInfo.h"

#include <string>
#include <unordered_map>

// The installed applications by path.
using AppMap = std::unordered_map<std::string, AppInfo>;
