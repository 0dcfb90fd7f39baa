/*
 * Converts an exchange document to JSON text and back. read() hands the bytes to decode(), which
 * checks the nesting depth, parses, finds the members, checks their types and fills the result
 * only when all of that has passed. The items go through launch_item_json in both directions.
 * Exceptions the library throws while decoding or while producing the text become an empty result
 * or an Error.
 */
#include "catalog/ExchangeDocumentJson.h"

#include "catalog/JsonDepth.h"
#include "catalog/LaunchItemJson.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace {

using nlohmann::json;

// An integer member; a number with a fraction, or one beyond the integer range, is not one.
std::optional<long long> integerMember(const json& value)
{
    // is_number_integer() is true for unsigned values too, and the parser stores non-negative
    // integers as unsigned. They are left to the next branch, which checks their range.
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<long long>();
    if (value.is_number_unsigned()) {
        const auto number = value.get<unsigned long long>();
        // 9223372036854775807 still fits; one more is refused, since the cast would not keep its
        // value.
        if (number > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
            return std::nullopt;
        return static_cast<long long>(number);
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 7.0 is taken as 7, while 7.5 is refused. The limit lies a little below 2^63, about
        // 9.22e18, so the cast below cannot overflow.
        if (std::trunc(number) != number || std::abs(number) >= 9.2e18)
            return std::nullopt;
        return static_cast<long long>(number);
    }
    return std::nullopt;
}

// The pointer leads into the object itself, so it is valid only while that object lives and is
// unchanged.
const json* member(const json& object, const char* name)
{
    const auto found = object.find(name);
    return found == object.end() ? nullptr : &*found;
}

std::optional<ExchangeDocument> decode(std::string_view bytes)
{
    // Runs on the raw bytes, before a tree is built from them.
    if (json_depth::exceeds(bytes))
        return std::nullopt;
    // The last argument turns exceptions off: a syntax error gives a discarded value, which the
    // next line tests.
    const json document = json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return std::nullopt;
    const json* columns = member(document, "columns");
    const json* exportedAt = member(document, "exportedAt");
    const json* format = member(document, "format");
    const json* items = member(document, "items");
    const json* rows = member(document, "rows");
    const json* version = member(document, "version");
    if (!columns || !exportedAt || !format || !items || !rows || !version)
        return std::nullopt;

    const auto columnCount = integerMember(*columns);
    const auto rowCount = integerMember(*rows);
    const auto versionNumber = integerMember(*version);
    // The string checks must come before get_ref() and get() below, which throw on another type.
    if (!columnCount || !rowCount || !versionNumber || !format->is_string() || !exportedAt->is_string())
        return std::nullopt;
    const auto date = timestamp::parseIso8601(exportedAt->get_ref<const std::string&>());
    if (!date)
        return std::nullopt;
    auto layout = launch_item_json::readLayout(*items);
    if (!layout)
        return std::nullopt;

    // Format, version and grid size are passed on as read; judging their values is left to the
    // caller.
    ExchangeDocument file;
    file.format = format->get<std::string>();
    file.version = *versionNumber;
    file.exportedAt = *date;
    file.columns = *columnCount;
    file.rows = *rowCount;
    file.items = std::move(layout).value();
    return file;
}

} // namespace

namespace exchange_document_json {

Expected<std::string> write(const ExchangeDocument& document)
{
    // nlohmann's objects keep their members sorted by name, at every depth.
    json text;
    text["format"] = document.format;
    text["version"] = document.version;
    text["exportedAt"] = timestamp::iso8601(document.exportedAt);
    text["columns"] = document.columns;
    text["rows"] = document.rows;
    text["items"] = launch_item_json::write(document.items);
    try {
        return text.dump(2);
    } catch (const json::exception& error) {
        // A path that is not valid UTF-8 cannot be written as JSON text.
        return Error {error.what()};
    }
}

std::optional<ExchangeDocument> read(std::string_view bytes)
{
    // Typed access throws on a mismatch, so the catch gives such a document the same answer as any
    // other unreadable one.
    try {
        return decode(bytes);
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

} // namespace exchange_document_json
