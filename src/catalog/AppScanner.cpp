#include "catalog/AppScanner.h"

namespace AppScanner {

std::vector<AppInfo> scan() { return {}; }
std::vector<std::string> searchRoots() { return {}; }
bool isDemo() { return false; }

} // namespace AppScanner
