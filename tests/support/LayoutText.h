#pragma once

#include "catalog/AppInfo.h"
#include "catalog/LaunchItem.h"

#include <string>
#include <string_view>
#include <vector>

// Layouts written as text in tests: "alpha,Beta,[Tools: Gimp,Vim],Zed". Apps live at
// "/apps/<Name>.desktop"; describe() turns a layout back into the same text.
namespace layout_text {

std::string pathOf(std::string_view name);
AppInfo app(std::string_view name);
std::vector<AppInfo> apps(std::string_view commaSeparatedNames);
// Folders get fresh random ids; find them again with folderNamed().
Layout parse(std::string_view text);
const Folder* folderNamed(const Layout& items, std::string_view name);

} // namespace layout_text
