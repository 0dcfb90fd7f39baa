#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Process-wide notifications posted synchronously by name on the main thread
// ("TilewardenLanguageDidChange"). Observers live as long as the process.
class NotificationCenter {
public:
    using Observer = std::function<void()>;

    static NotificationCenter& shared();

    void observe(std::string name, Observer observer);
    void post(std::string_view name) const;

private:
    std::vector<std::pair<std::string, Observer>> m_observers;
};
