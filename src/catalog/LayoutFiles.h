#pragma once

#include "catalog/LaunchItem.h"
#include "catalog/MissingApp.h"

#include <optional>
#include <string>

// The bytes of the layout file and of the memory of vanished applications, as the support
// folder and its backups hold them.
namespace layout_files {

// Nothing when a value cannot be stored (a name that is not UTF-8).
std::optional<std::string> encodeLayout(const Layout& items);
std::optional<std::string> encodeMissingApps(const LayoutReconciler::MissingApps& missing);

// Nothing when the bytes are not such a file: not JSON, nested too deep, or not of its form.
std::optional<Layout> decodeLayout(const std::string& bytes);
std::optional<LayoutReconciler::MissingApps> decodeMissingApps(const std::string& bytes);

} // namespace layout_files
