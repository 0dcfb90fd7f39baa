#pragma once

#include <optional>
#include <string>

// What the model asks of the launcher window; the window controller implements it
// and the model holds it without owning it.
class WindowControlling {
public:
    virtual ~WindowControlling() = default;

    // Fades the launcher out and then opens the application at `thenOpen`, if any.
    virtual void hide(const std::optional<std::string>& thenOpen) = 0;
    // Ends any text editing in the window (the folder name field).
    virtual void clearFirstResponder() = 0;
};
