#pragma once

#include "catalog/LaunchItem.h"
#include "model/Geometry.h"

#include <string>

// A displayed item laid out for drawing, with its on-screen centre.
struct VisibleEntry {
    LaunchItem item;
    Point center;
    long long index = 0; // position in the displayed items

    std::string id() const { return item.id(); }
    friend bool operator==(const VisibleEntry&, const VisibleEntry&) = default;
};
