#pragma once

#include "base/Expected.h"
#include "catalog/LaunchItem.h"

#include <nlohmann/json_fwd.hpp>
#include <string_view>

// The JSON form of launch items shared by the layout file and the exchange document:
//   {"app":{"_0":"/path"}}   {"folder":{"_0":{"id":"UUID","name":"…","apps":[…]}}}
namespace launch_item_json {

inline constexpr std::string_view invalidKeyCount = "Invalid number of keys found, expected one.";

nlohmann::json write(const LaunchItem& item);
nlohmann::json write(const Layout& items);

Expected<LaunchItem> readItem(const nlohmann::json& value);
// A failure of any item fails the whole list. A folder whose id an earlier
// folder already carries gets a fresh random id.
Expected<Layout> readLayout(const nlohmann::json& value);

} // namespace launch_item_json
