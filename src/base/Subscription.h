#pragma once

#include <functional>
#include <utility>

// One observer's registration with a subject (an ObserverList). Ending it, by destroying
// or resetting it, stops the calls; it may outlive its subject, and then ends nothing.
// Move-only, so that each registration has exactly one owner.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> end) : m_end(std::move(end)) { }
    Subscription(Subscription&& other) noexcept : m_end(std::exchange(other.m_end, {})) { }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_end = std::exchange(other.m_end, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset()
    {
        if (auto end = std::exchange(m_end, {}))
            end();
    }

private:
    std::function<void()> m_end;
};
