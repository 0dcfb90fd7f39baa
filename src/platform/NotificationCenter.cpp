/*
 * Keeps one process-wide list of names and callbacks; a post calls those with an equal name, in
 * the order they were added.
 */
#include "platform/NotificationCenter.h"

NotificationCenter& NotificationCenter::shared()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::observe(std::string name, Observer observer)
{
    m_observers.emplace_back(std::move(name), std::move(observer));
}

void NotificationCenter::post(std::string_view name) const
{
    // Copy first: an observer may add observers while being notified.
    const auto observers = m_observers;
    // An observer added during this loop waits for the next post.
    for (const auto& [observedName, observer] : observers) {
        if (observedName == name)
            observer();
    }
}
