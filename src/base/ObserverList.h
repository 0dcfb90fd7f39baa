#pragma once

#include "base/Subscription.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The observers of one kind of change, held by the object that changes: it calls notify()
// after the change, synchronously, and each observer that is subscribed at that moment is
// called once, in the order of subscribing. An observer may subscribe or end subscriptions
// while being called; one ended during a notification is not called after that.
// Main thread only.
template <class... Args>
class ObserverList {
public:
    using Observer = std::function<void(Args...)>;

    ObserverList() = default;
    ObserverList(const ObserverList&) = delete;
    ObserverList& operator=(const ObserverList&) = delete;

    Subscription subscribe(Observer observer)
    {
        const std::uint64_t id = m_state->nextId++;
        m_state->entries.push_back({id, std::make_shared<Observer>(std::move(observer))});
        return Subscription([state = std::weak_ptr<State>(m_state), id] {
            if (const auto alive = state.lock())
                std::erase_if(alive->entries, [id](const Entry& entry) { return entry.id == id; });
        });
    }

    void notify(Args... args) const
    {
        // A copy: the observers called may change the list.
        const auto entries = m_state->entries;
        for (const auto& entry : entries) {
            if (isSubscribed(entry.id))
                (*entry.observer)(args...);
        }
    }

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Observer> observer;
    };
    struct State {
        std::vector<Entry> entries;
        std::uint64_t nextId = 0;
    };

    bool isSubscribed(std::uint64_t id) const
    {
        return std::ranges::any_of(m_state->entries, [id](const Entry& entry) { return entry.id == id; });
    }

    // Shared with the subscriptions, weakly, so that either side may go first.
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
