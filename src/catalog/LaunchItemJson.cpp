/*
 * Converts a layout to JSON and back. An application is written as {"app": {"_0": path}}, and a
 * folder as {"folder": {"_0": {...}}} with its id, name and apps inside. readLayout() calls
 * readItem() for each element, which unwraps the "_0" member with payload() and leaves a folder's
 * body to readFolder(). The first error ends the whole reading, so a caller gets a complete layout
 * or none. Repeated folder ids are replaced last, once every item has been read.
 */
#include "catalog/LaunchItemJson.h"

#include <nlohmann/json.hpp>

#include <unordered_set>

namespace launch_item_json {
namespace {

using nlohmann::json;

json writeFolder(const Folder& folder)
{
    // nlohmann makes an object of a braced list when each element is a pair that starts with a
    // string; any other shape here would become an array.
    return json {{"id", folder.id.toString()}, {"name", folder.name}, {"apps", folder.apps}};
}

Expected<Folder> readFolder(const json& value)
{
    if (!value.is_object())
        return Error {"Expected a folder object."};
    const auto id = value.find("id");
    const auto name = value.find("name");
    const auto apps = value.find("apps");
    if (id == value.end() || name == value.end() || apps == value.end())
        return Error {"A folder lacks \"id\", \"name\" or \"apps\"."};
    // The types must be checked before get_ref and get below, which throw on a mismatch. Members
    // other than these three are ignored.
    if (!id->is_string() || !name->is_string() || !apps->is_array())
        return Error {"A folder member has the wrong type."};
    const auto uuid = Uuid::parse(id->get_ref<const std::string&>());
    if (!uuid)
        return Error {"A folder id is not a UUID."};
    Folder folder {*uuid, name->get<std::string>(), {}};
    folder.apps.reserve(apps->size());
    // The order of the paths and any repeated ones are kept as they stand.
    for (const auto& path : *apps) {
        if (!path.is_string())
            return Error {"A folder member path is not a string."};
        folder.apps.push_back(path.get<std::string>());
    }
    return folder;
}

// The payload object's "_0" member, or null when it is missing.
const json* payload(const json& wrapper)
{
    if (!wrapper.is_object())
        return nullptr;
    const auto it = wrapper.find("_0");
    return it == wrapper.end() ? nullptr : &*it;
}

// Every look-up by id finds the first folder that carries it, so a second folder
// with the same id (a hand-edited file, a merged document) could never be
// opened or moved. It gets a fresh id, as a new folder would; the first keeps
// its own, and nothing else changes.
void renewRepeatedFolderIds(Layout& items)
{
    std::unordered_set<Uuid, UuidHash> taken;
    // Repeated folders are only noted in the first pass and renewed when `taken` holds every id of
    // the layout, so a fresh id cannot clash with a folder further down. With ids A, B, A, A, the
    // third and fourth are renewed. The pointers stay valid because `items` does not change size.
    std::vector<Folder*> repeated;
    for (auto& item : items) {
        if (Folder* folder = item.folderValue(); folder != nullptr && !taken.insert(folder->id).second)
            repeated.push_back(folder);
    }
    for (Folder* folder : repeated) {
        do
            folder->id = Uuid::random();
        while (!taken.insert(folder->id).second);
    }
}

} // namespace

json write(const LaunchItem& item)
{
    if (const auto* path = item.appPath())
        return json {{"app", json {{"_0", *path}}}};
    return json {{"folder", json {{"_0", writeFolder(*item.folderValue())}}}};
}

json write(const Layout& items)
{
    // Starting from an explicit array makes an empty layout come out as [] and not as null.
    json array = json::array();
    for (const auto& item : items)
        array.push_back(write(item));
    return array;
}

Expected<LaunchItem> readItem(const json& value)
{
    if (!value.is_object())
        return Error {"Expected a launch item object."};
    const auto app = value.find("app");
    const auto folder = value.find("folder");
    // Exactly one of the two keys must be there: both or neither is an error, while unknown keys
    // beside it are not counted.
    const int recognised = (app != value.end() ? 1 : 0) + (folder != value.end() ? 1 : 0);
    if (recognised != 1)
        return Error {std::string(invalidKeyCount)};
    if (app != value.end()) {
        const json* path = payload(*app);
        if (path == nullptr || !path->is_string())
            return Error {"An \"app\" item lacks its path."};
        return LaunchItem::app(path->get<std::string>());
    }
    const json* body = payload(*folder);
    // Only a missing payload is caught here; one that is there but is not an object is refused by
    // readFolder().
    if (body == nullptr)
        return Error {"A \"folder\" item lacks its folder."};
    auto read = readFolder(*body);
    if (!read)
        return read.error();
    return LaunchItem::folder(std::move(read).value());
}

Expected<Layout> readLayout(const json& value)
{
    if (!value.is_array())
        return Error {"Expected an array of launch items."};
    Layout items;
    items.reserve(value.size());
    for (const auto& element : value) {
        auto item = readItem(element);
        if (!item)
            return item.error();
        items.push_back(std::move(item).value());
    }
    // Changes ids in memory alone; the JSON value that was read stays as it is.
    renewRepeatedFolderIds(items);
    return items;
}

} // namespace launch_item_json
