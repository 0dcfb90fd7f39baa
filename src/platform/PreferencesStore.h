#pragma once

#include "base/SaveFailure.h"
#include "base/Subscription.h"

#include <functional>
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

    // Hears how each write of the values to disk ended: no failure, or why the file
    // kept its old content. A store that keeps nothing on disk never calls.
    virtual Subscription observeSaves(std::function<void(std::optional<SaveFailure>)> observer)
    {
        (void)observer;
        return {};
    }
    // Writes the values again when the last write failed; nothing happens otherwise.
    virtual void saveAgain() { }
};
