/*
 * Changes the process's environment, noting what a variable held before its first change so that
 * the destructor can restore it.
 */
#include "support/ScopedEnvironment.h"

#include <cstdlib>

ScopedEnvironment::~ScopedEnvironment()
{
    for (const auto& [name, value] : m_saved) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
}

void ScopedEnvironment::set(const std::string& name, const std::string& value)
{
    save(name);
    ::setenv(name.c_str(), value.c_str(), 1);
}

void ScopedEnvironment::unset(const std::string& name)
{
    save(name);
    ::unsetenv(name.c_str());
}

void ScopedEnvironment::save(const std::string& name)
{
    // After set("A", "1") and set("A", "2"), the saved value is still the one from before both.
    if (m_saved.contains(name))
        return;
    const char* value = std::getenv(name.c_str());
    // An empty optional marks a variable that was absent, which is not the same as one set to an
    // empty string.
    m_saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
}
