#pragma once

#include "base/Expected.h"
#include "catalog/MissingApp.h"

#include <nlohmann/json_fwd.hpp>

// The JSON form of the memory of vanished applications, an object keyed by path:
//   {"/usr/share/applications/gimp.desktop":{"folderID":"UUID","index":3,"since":7.5e8}}
// "folderID" only when the application sat in a folder; "since" in seconds (fractional)
// since 2001-01-01 00:00:00 UTC.
namespace missing_apps_json {

nlohmann::json write(const LayoutReconciler::MissingApps& missing);

// A failure of any record fails the whole memory. A negative "index" is kept as read;
// restoreReturning() counts it as 0.
Expected<LayoutReconciler::MissingApps> read(const nlohmann::json& value);

} // namespace missing_apps_json
