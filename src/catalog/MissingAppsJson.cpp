/*
 * Converts the memory of vanished applications to JSON and back. Writing emits one entry per path;
 * reading checks each entry through readRecord() and stops at the first error, so a caller gets
 * the whole memory or none of it. Integers go through integerValue(), which refuses what long long
 * cannot hold.
 */
#include "catalog/MissingAppsJson.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace missing_apps_json {
namespace {

using nlohmann::json;
using LayoutReconciler::MissingApp;

// A JSON integer, or a number with an integral value that fits ("index": 3.0 is 3).
std::optional<long long> integerValue(const json& value)
{
    // Tested first because is_number_integer() is also true for unsigned values, and one above the
    // long long maximum would turn negative when converted.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
            return std::nullopt;
        return static_cast<long long>(number);
    }
    if (value.is_number_integer())
        return value.get<long long>();
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 2^63 is exactly representable; anything at or above it does not fit.
        if (std::trunc(number) != number || number < -0x1p63 || number >= 0x1p63)
            return std::nullopt;
        return static_cast<long long>(number);
    }
    return std::nullopt;
}

Expected<MissingApp> readRecord(const json& value)
{
    if (!value.is_object())
        return Error {"A missing-app record is not an object."};
    MissingApp record;
    // A null folderID counts as absent, which means a top-level item.
    if (const auto folder = value.find("folderID"); folder != value.end() && !folder->is_null()) {
        if (!folder->is_string())
            return Error {"A missing-app folderID is not a string."};
        record.folderID = Uuid::parse(folder->get_ref<const std::string&>());
        // A malformed UUID is an error, so a damaged record is not mistaken for a top-level one.
        if (!record.folderID)
            return Error {"A missing-app folderID is not a UUID."};
    }
    const auto index = value.find("index");
    if (index == value.end())
        return Error {"A missing-app record lacks \"index\"."};
    const auto indexValue = integerValue(*index);
    if (!indexValue)
        return Error {"A missing-app index is not an integer."};
    record.index = *indexValue;
    const auto since = value.find("since");
    if (since == value.end() || !since->is_number())
        return Error {"A missing-app record lacks a numeric \"since\"."};
    record.since = timestamp::fromSecondsSinceReferenceDate(since->get<double>());
    return record;
}

} // namespace

json write(const LayoutReconciler::MissingApps& missing)
{
    json object = json::object();
    for (const auto& [path, record] : missing) {
        // A braced list of pairs that each start with a string becomes a JSON object, not an
        // array.
        json entry {{"index", record.index}, {"since", timestamp::secondsSinceReferenceDate(record.since)}};
        if (record.folderID)
            entry["folderID"] = record.folderID->toString();
        object[path] = std::move(entry);
    }
    return object;
}

Expected<LayoutReconciler::MissingApps> read(const json& value)
{
    if (!value.is_object())
        return Error {"The missing-app memory is not an object."};
    LayoutReconciler::MissingApps missing;
    for (const auto& [path, entry] : value.items()) {
        auto record = readRecord(entry);
        if (!record)
            return record.error();
        missing.emplace(path, std::move(record).value());
    }
    return missing;
}

} // namespace missing_apps_json
