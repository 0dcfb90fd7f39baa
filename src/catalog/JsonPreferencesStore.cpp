/*
 * Holds the settings as one JSON object in memory, read by the constructor, and rewrites the whole
 * file after a change. The getters go through find() and give nothing for a missing key or a value
 * of another type; the setters go through set(), which calls write() only when the value differs.
 * write() hands the text to m_writer, whose completion notes the outcome in m_unsaved and tells
 * the observers. saveAgain() uses that flag to repeat a failed write.
 */
#include "catalog/JsonPreferencesStore.h"

#include "catalog/AtomicFile.h"
#include "catalog/ImmediateFileWriter.h"
#include "catalog/JsonDepth.h"
#include "catalog/SetAside.h"
#include "catalog/Timestamp.h"
#include "catalog/UnicodeText.h"
#include "platform/XdgFolders.h"

#include <chrono>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <sys/stat.h>

using nlohmann::json;

namespace {

// lstat does not follow links, so a symbolic link that leads nowhere still counts as something in
// place.
bool exists(const std::string& path)
{
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
}

std::optional<json> readObject(const std::string& path)
{
    const auto bytes = atomic_file::read(path);
    // Kept values are written back, and writing recurses once per level.
    if (!bytes || json_depth::exceeds(*bytes))
        return std::nullopt;
    try {
        // With false as the last argument, bad syntax gives a discarded value instead of an
        // exception, and is_object() is false for that value.
        json value = json::parse(*bytes, nullptr, false);
        if (!value.is_object())
            return std::nullopt;
        return value;
    } catch (const json::exception&) {
        return std::nullopt;
    }
}

// "a.json" gives ".", "/a.json" gives "/" and "/x/a.json" gives "/x".
std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

// m_writer is taken from m_ownWriter, so m_ownWriter must stay declared before it in the class:
// members are initialised in that order.
JsonPreferencesStore::JsonPreferencesStore(std::string path, WriteFile writeFile)
    : m_path(std::move(path))
    , m_ownWriter(std::make_unique<ImmediateFileWriter>(std::move(writeFile)))
    , m_writer(m_ownWriter.get())
    , m_values(std::make_unique<json>(json::object()))
{
    // A missing file is an ordinary first start; only one that is there but gave no object has to
    // be set aside before the first write.
    if (auto values = readObject(m_path))
        *m_values = std::move(*values);
    else
        m_damagedFileInPlace = exists(m_path);
}

// Defined here because destroying m_values needs the complete json type, which the header only
// declares.
JsonPreferencesStore::~JsonPreferencesStore() = default;

void JsonPreferencesStore::writeThrough(FileWriter& writer)
{
    m_writer = &writer;
}

std::string JsonPreferencesStore::defaultPath()
{
    return xdg::configHome() + "/Tilewarden/preferences.json";
}

const json* JsonPreferencesStore::find(std::string_view key) const
{
    const auto found = m_values->find(key);
    return found == m_values->end() ? nullptr : &*found;
}

std::optional<bool> JsonPreferencesStore::boolean(std::string_view key) const
{
    const json* value = find(key);
    if (value == nullptr || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

std::optional<long long> JsonPreferencesStore::integer(std::string_view key) const
{
    const json* value = find(key);
    if (value == nullptr || !value->is_number_integer())
        return std::nullopt;
    // The parser holds numbers without a minus sign as unsigned, so 9223372036854775808, one more
    // than a long long can hold, would come out negative if it were converted.
    if (value->is_number_unsigned()
        && value->get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
        return std::nullopt;
    return value->get<long long>();
}

std::optional<std::string> JsonPreferencesStore::text(std::string_view key) const
{
    const json* value = find(key);
    if (value == nullptr || !value->is_string())
        return std::nullopt;
    return value->get<std::string>();
}

std::optional<std::vector<std::string>> JsonPreferencesStore::texts(std::string_view key) const
{
    const json* value = find(key);
    if (value == nullptr || !value->is_array())
        return std::nullopt;
    std::vector<std::string> list;
    list.reserve(value->size());
    for (const auto& element : *value) {
        // One element of another type makes the whole setting count as absent, so a caller does
        // not get a shortened list.
        if (!element.is_string())
            return std::nullopt;
        list.push_back(element.get<std::string>());
    }
    return list;
}

void JsonPreferencesStore::setBoolean(std::string_view key, bool value)
{
    set(key, value);
}

void JsonPreferencesStore::setInteger(std::string_view key, long long value)
{
    set(key, value);
}

void JsonPreferencesStore::setText(std::string_view key, std::string_view value)
{
    // The file is JSON: text that is not UTF-8 could never be written back.
    if (!unicode::isValidUtf8(value))
        return;
    set(key, std::string(value));
}

void JsonPreferencesStore::setTexts(std::string_view key, const std::vector<std::string>& value)
{
    // All elements are checked before anything changes: one invalid text leaves the old list in
    // place.
    for (const auto& element : value) {
        if (!unicode::isValidUtf8(element))
            return;
    }
    set(key, value);
}

void JsonPreferencesStore::remove(std::string_view key)
{
    // Removing a key that is not there must not create or rewrite the file.
    const auto found = m_values->find(key);
    if (found == m_values->end())
        return;
    m_values->erase(found);
    write();
}

void JsonPreferencesStore::set(std::string_view key, json value)
{
    if (!unicode::isValidUtf8(key))
        return;
    // A new key starts as null, which equals no value the setters pass, so its first value is
    // written; setting the value already held costs no write.
    json& slot = (*m_values)[std::string(key)];
    if (slot == value)
        return;
    slot = std::move(value);
    write();
}

void JsonPreferencesStore::write()
{
    const std::string folder = folderOf(m_path);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    if (m_damagedFileInPlace) {
        // Keeping it is a courtesy; a file nobody can read or move must not stop the
        // settings from being stored.
        set_aside::keep(m_path, folder, "preferences-unreadable-",
                        timestamp::fileNameStamp(std::chrono::system_clock::now()));
        // Cleared whatever the outcome, so setting aside is tried once and the store's own new
        // file is not moved away by the next write.
        m_damagedFileInPlace = false;
    }
    std::string bytes;
    try {
        bytes = m_values->dump(2) + "\n";
    } catch (const json::exception&) {
        return; // cannot happen: keys and texts are checked, the file was parsed as UTF-8
    }
    // A failure keeps the value in memory; every later write is of the whole file, so it
    // catches up with all the changes since.
    m_writer->write(m_path, std::move(bytes), [this, alive = std::weak_ptr(m_lifetime)](const atomic_file::WriteResult& written) {
        // Must come before any member is touched: the weak pointer is the lambda's own copy and
        // can be asked even when `this` no longer points to a store.
        if (!alive.lock())
            return;
        m_unsaved = !written;
        // Successes are announced too, as an empty value.
        m_saves.notify(written ? std::nullopt : std::optional(saveFailureOf(written.error().systemError)));
    });
}

Subscription JsonPreferencesStore::observeSaves(std::function<void(std::optional<SaveFailure>)> observer)
{
    return m_saves.subscribe(std::move(observer));
}

void JsonPreferencesStore::saveAgain()
{
    // With a writer that finishes later, the flag tells of the last completed write and not of one
    // still under way.
    if (m_unsaved)
        write();
}
