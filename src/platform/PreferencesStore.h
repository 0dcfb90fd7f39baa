#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The per-user typed key-value preferences. A value that is absent, or stored with
// another type, reads as absent.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    virtual std::optional<bool> boolean(std::string_view key) const = 0;
    virtual std::optional<long long> integer(std::string_view key) const = 0;
    virtual std::optional<std::string> text(std::string_view key) const = 0;
    virtual std::optional<std::vector<std::string>> texts(std::string_view key) const = 0;

    virtual void setBoolean(std::string_view key, bool value) = 0;
    virtual void setInteger(std::string_view key, long long value) = 0;
    virtual void setText(std::string_view key, std::string_view value) = 0;
    virtual void setTexts(std::string_view key, const std::vector<std::string>& value) = 0;
    virtual void remove(std::string_view key) = 0;
};
