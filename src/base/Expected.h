#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

// An error that a caller must handle, carrying the text a user may be shown.
struct [[nodiscard]] Error {
    std::string description;
};

// A value or the Error that prevented it; what fallible functions return. A caller
// that drops one has overlooked a failure: the compiler says so. Where ignoring a
// result is right, discard it with a cast to void and say why beside it.
template <class T>
class [[nodiscard]] Expected {
public:
    Expected(T value) : m_state(std::move(value)) { }
    Expected(Error error) : m_state(std::move(error)) { }

    bool hasValue() const { return m_state.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }

    const Error& error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

// Success that carries nothing, or the Error that prevented it: `return {};` succeeds.
template <>
class [[nodiscard]] Expected<void> {
public:
    Expected() = default;
    Expected(Error error) : m_error(std::move(error)) { }

    bool hasValue() const { return !m_error.has_value(); }
    explicit operator bool() const { return hasValue(); }

    const Error& error() const { return *m_error; }

private:
    std::optional<Error> m_error;
};
