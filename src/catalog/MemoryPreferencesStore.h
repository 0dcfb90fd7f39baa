/*
 * One map holds all preferences, with a variant as value, so a key has one value of one type at a
 * time. Reads return copies and never convert between types.
 */
#pragma once

#include "platform/PreferencesStore.h"

#include <map>
#include <string>
#include <variant>
#include <vector>

// Preferences held in memory only, for tests and for runs without a preferences file.
class MemoryPreferencesStore final : public PreferencesStore {
public:
    std::optional<bool> boolean(std::string_view key) const override;
    std::optional<long long> integer(std::string_view key) const override;
    std::optional<std::string> text(std::string_view key) const override;
    std::optional<std::vector<std::string>> texts(std::string_view key) const override;

    void setBoolean(std::string_view key, bool value) override;
    void setInteger(std::string_view key, long long value) override;
    void setText(std::string_view key, std::string_view value) override;
    void setTexts(std::string_view key, const std::vector<std::string>& value) override;
    void remove(std::string_view key) override;

    // True for a value of any type: after setInteger("size", 3) this holds for "size", though
    // text("size") is empty.
    bool contains(std::string_view key) const { return m_values.contains(key); }

private:
    using Value = std::variant<bool, long long, std::string, std::vector<std::string>>;

    template <class T>
    std::optional<T> get(std::string_view key) const
    {
        const auto found = m_values.find(key);
        if (found == m_values.end())
            return std::nullopt;
        // get_if gives null instead of throwing when another type is stored, so a mismatch reads
        // like a missing key.
        const T* value = std::get_if<T>(&found->second);
        return value != nullptr ? std::optional<T>(*value) : std::nullopt;
    }

    // The transparent std::less<> lets lookups take a string_view directly.
    std::map<std::string, Value, std::less<>> m_values;
};
