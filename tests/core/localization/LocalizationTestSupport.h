#pragma once

#include "localization/L.h"
#include "platform/PreferencesStore.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace localization_test {

// Preferences in memory, typed like the real store: a value of another type reads as absent.
class FakePreferences final : public PreferencesStore {
public:
    using Value = std::variant<bool, long long, std::string, std::vector<std::string>>;

    std::map<std::string, Value, std::less<>> values;

    std::optional<bool> boolean(std::string_view key) const override { return get<bool>(key); }
    std::optional<long long> integer(std::string_view key) const override { return get<long long>(key); }
    std::optional<std::string> text(std::string_view key) const override { return get<std::string>(key); }
    std::optional<std::vector<std::string>> texts(std::string_view key) const override
    {
        return get<std::vector<std::string>>(key);
    }

    void setBoolean(std::string_view key, bool value) override { values[std::string(key)] = value; }
    void setInteger(std::string_view key, long long value) override { values[std::string(key)] = value; }
    void setText(std::string_view key, std::string_view value) override
    {
        values[std::string(key)] = std::string(value);
    }
    void setTexts(std::string_view key, const std::vector<std::string>& value) override
    {
        values[std::string(key)] = value;
    }
    void remove(std::string_view key) override
    {
        if (const auto found = values.find(key); found != values.end())
            values.erase(found);
    }

private:
    template <class T>
    std::optional<T> get(std::string_view key) const
    {
        const auto found = values.find(key);
        if (found == values.end() || !std::holds_alternative<T>(found->second))
            return std::nullopt;
        return std::get<T>(found->second);
    }
};

// Sets the locale variables for one test and puts the previous values back afterwards,
// so that lookups that follow the system never see the machine's own settings.
class ScopedLocale {
public:
    explicit ScopedLocale(const std::string& language = {}, const std::string& lang = {})
    {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            m_saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        set(language, lang);
    }
    ~ScopedLocale()
    {
        for (std::size_t i = 0; i < std::size(names); ++i) {
            if (m_saved[i])
                ::setenv(names[i], m_saved[i]->c_str(), 1);
            else
                ::unsetenv(names[i]);
        }
    }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

    // $LANGUAGE and $LANG; the LC_ variables stay unset.
    void set(const std::string& language, const std::string& lang)
    {
        ::setenv("LANGUAGE", language.c_str(), 1);
        ::setenv("LANG", lang.c_str(), 1);
    }

private:
    static constexpr const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> m_saved;
};

// Puts the string table's language back after a test that changes it.
class ScopedTableLanguage {
public:
    ScopedTableLanguage() : m_saved(L::language()) { }
    ~ScopedTableLanguage() { L::setLanguage(m_saved); }
    ScopedTableLanguage(const ScopedTableLanguage&) = delete;
    ScopedTableLanguage& operator=(const ScopedTableLanguage&) = delete;

private:
    AppLanguage m_saved;
};

} // namespace localization_test

// Readable names in test failures instead of enumerator numbers.
inline void PrintTo(AppLanguage language, std::ostream* out)
{
    *out << language.rawValue();
}
