#pragma once

#include "base/ObserverList.h"
#include "catalog/AtomicFile.h"
#include "catalog/FileWriter.h"
#include "platform/PreferencesStore.h"

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

// The preferences as one JSON object in a file, by default
// $XDG_CONFIG_HOME/Tilewarden/preferences.json. JSON keeps the types: true/false,
// integers, strings and arrays of strings. The file is read once; every change that
// alters a value rewrites it atomically, at once or through a writer of its own thread.
// A write that fails keeps the value for this run only.
//
// A file that is there but cannot be read, or is not a JSON object, counts as empty
// and stays untouched until a setting changes; it is then moved (or copied) aside as
// "preferences-unreadable-<stamp>.json" in its folder before the new file is written.
// When even that fails, the new file replaces it: settings are cheap to set again, and
// refusing to store them would lose every later change instead.
// Values of other types (written by hand, or by a later version) are kept as they are.
class JsonPreferencesStore final : public PreferencesStore {
public:
    using WriteFile = std::function<atomic_file::WriteResult(const std::string& path, std::string_view bytes)>;

    // `writeFile` replaces the file; tests make it fail as a full or read-only disk would.
    explicit JsonPreferencesStore(std::string path = defaultPath(), WriteFile writeFile = atomic_file::write);
    ~JsonPreferencesStore() override;
    JsonPreferencesStore(const JsonPreferencesStore&) = delete;
    JsonPreferencesStore& operator=(const JsonPreferencesStore&) = delete;

    static std::string defaultPath();
    const std::string& path() const { return m_path; }
    // From now on the file is written by `writer`, which outlives the store; its results
    // reach the observers of saves when the writer runs its completions.
    void writeThrough(FileWriter& writer);

    std::optional<bool> boolean(std::string_view key) const override;
    std::optional<long long> integer(std::string_view key) const override;
    std::optional<std::string> text(std::string_view key) const override;
    std::optional<std::vector<std::string>> texts(std::string_view key) const override;

    void setBoolean(std::string_view key, bool value) override;
    void setInteger(std::string_view key, long long value) override;
    void setText(std::string_view key, std::string_view value) override;
    void setTexts(std::string_view key, const std::vector<std::string>& value) override;
    void remove(std::string_view key) override;

    Subscription observeSaves(std::function<void(std::optional<SaveFailure>)> observer) override;
    void saveAgain() override;

private:
    const nlohmann::json* find(std::string_view key) const;
    void set(std::string_view key, nlohmann::json value);
    void write();

    std::string m_path;
    std::unique_ptr<FileWriter> m_ownWriter;
    FileWriter* m_writer = nullptr;
    std::unique_ptr<nlohmann::json> m_values; // always an object
    bool m_damagedFileInPlace = false;
    // The last write failed: the file holds less than m_values.
    bool m_unsaved = false;
    ObserverList<std::optional<SaveFailure>> m_saves;
    // Completions of writes hold this weakly, so that they do nothing once the store is gone.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};
