/*
 * Turns layouts and the memory of vanished applications into JSON text and back, giving an empty
 * result where a value or text is not usable. Decoding runs in two stages: parse() checks depth
 * and syntax, then the reader for the type checks the form.
 */
#include "catalog/LayoutFiles.h"

#include "catalog/JsonDepth.h"
#include "catalog/LaunchItemJson.h"
#include "catalog/MissingAppsJson.h"

#include <nlohmann/json.hpp>

namespace layout_files {

namespace {

using nlohmann::json;

// nlohmann throws on text that is not UTF-8; such a value cannot be stored.
std::optional<std::string> encode(const json& value)
{
    try {
        return value.dump();
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

std::optional<json> parse(const std::string& bytes)
{
    // The depth is checked on the raw bytes, before the parser builds nested values from them.
    if (json_depth::exceeds(bytes))
        return std::nullopt;
    try {
        // The last argument turns parse exceptions off, so bad syntax comes back as a discarded
        // value, which must not reach the readers.
        json value = json::parse(bytes, nullptr, false);
        if (value.is_discarded())
            return std::nullopt;
        return value;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<std::string> encodeLayout(const Layout& items)
{
    return encode(launch_item_json::write(items));
}

std::optional<std::string> encodeMissingApps(const LayoutReconciler::MissingApps& missing)
{
    return encode(missing_apps_json::write(missing));
}

std::optional<Layout> decodeLayout(const std::string& bytes)
{
    const auto value = parse(bytes);
    if (!value)
        return std::nullopt;
    auto items = launch_item_json::readLayout(*value);
    if (!items)
        return std::nullopt;
    return std::move(items).value();
}

std::optional<LayoutReconciler::MissingApps> decodeMissingApps(const std::string& bytes)
{
    const auto value = parse(bytes);
    if (!value)
        return std::nullopt;
    auto missing = missing_apps_json::read(*value);
    if (!missing)
        return std::nullopt;
    return std::move(missing).value();
}

} // namespace layout_files
