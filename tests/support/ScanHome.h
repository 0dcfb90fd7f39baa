#pragma once

#include "support/ScopedEnvironment.h"

#include <filesystem>
#include <string>

// A fresh folder under /tmp standing in for everything a scan reads: the home
// ("home"), the user's data ("data") and configuration ("config"), and two system data
// folders ("sys", "sys2"); the environment points there, with a desktop name of its own
// and the C locale. Empty when no folder could be made.
std::filesystem::path makeScanHome(ScopedEnvironment& environment, const std::string& name);
