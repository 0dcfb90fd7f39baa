/*
 * Setters store a value under an owned copy of its key, replacing whatever was there even if it
 * had another type; getters name the type they want and leave lookup and type check to get().
 */
#include "catalog/MemoryPreferencesStore.h"

std::optional<bool> MemoryPreferencesStore::boolean(std::string_view key) const
{
    return get<bool>(key);
}

std::optional<long long> MemoryPreferencesStore::integer(std::string_view key) const
{
    return get<long long>(key);
}

std::optional<std::string> MemoryPreferencesStore::text(std::string_view key) const
{
    return get<std::string>(key);
}

std::optional<std::vector<std::string>> MemoryPreferencesStore::texts(std::string_view key) const
{
    return get<std::vector<std::string>>(key);
}

void MemoryPreferencesStore::setBoolean(std::string_view key, bool value)
{
    m_values.insert_or_assign(std::string(key), value);
}

void MemoryPreferencesStore::setInteger(std::string_view key, long long value)
{
    m_values.insert_or_assign(std::string(key), value);
}

void MemoryPreferencesStore::setText(std::string_view key, std::string_view value)
{
    // The view is copied, so the caller's text need not outlive the call.
    m_values.insert_or_assign(std::string(key), std::string(value));
}

void MemoryPreferencesStore::setTexts(std::string_view key, const std::vector<std::string>& value)
{
    m_values.insert_or_assign(std::string(key), value);
}

void MemoryPreferencesStore::remove(std::string_view key)
{
    // Searching by view builds no temporary string, and an absent key is left alone.
    if (const auto found = m_values.find(key); found != m_values.end())
        m_values.erase(found);
}
