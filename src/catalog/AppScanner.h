#pragma once

#include "catalog/AppInfo.h"

#include <string>
#include <vector>

// Finds the installed applications. Never fails: unreadable folders, broken links
// and rejected entries only shorten the result.
namespace AppScanner {

// Every application found on the search roots, in discovery order.
std::vector<AppInfo> scan();

// The folders where a scan starts, in scan order.
std::vector<std::string> searchRoots();

// Demo mode: the marker file ".demo" exists in the support folder. Decided once per
// process, on first use, safely from any thread.
bool isDemo();

} // namespace AppScanner
