#pragma once

#include "catalog/ExchangeDocument.h"
#include "base/Expected.h"

#include <optional>
#include <string>
#include <string_view>

// The JSON text of the exchange document, members sorted by name at every depth:
//   {"columns":7,"exportedAt":"2024-05-01T10:00:00Z","format":"tilewarden-layout",
//    "items":[…],"rows":5,"version":1}
// with the items in the form of launch_item_json.
namespace exchange_document_json {

// Fails only for a path that is not valid UTF-8, which JSON text cannot hold.
Expected<std::string> write(const ExchangeDocument& document);

// Every member is required and must have its type; anything else makes the whole
// document unreadable. The format tag is not judged here.
std::optional<ExchangeDocument> read(std::string_view bytes);

} // namespace exchange_document_json
