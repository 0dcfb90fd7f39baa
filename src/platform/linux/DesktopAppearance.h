#pragma once

#include <string>

// The icon theme and interface font family the user chose for their desktop; empty where
// nothing was chosen (the launcher then keeps its own).
struct DesktopAppearance {
    std::string iconTheme;
    std::string fontFamily;

    bool operator==(const DesktopAppearance&) const = default;
    std::string toString() const { return "icons " + iconTheme + ", font " + fontFamily; }
};
