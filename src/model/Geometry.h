#pragma once

// Plain geometry values in launcher content coordinates: points, origin at the
// top-left corner, y growing downward.

struct Point {
    double x = 0;
    double y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    static constexpr Rect centered(Point center, Size size)
    {
        return {center.x - size.width / 2, center.y - size.height / 2, size.width, size.height};
    }

    constexpr double minX() const { return x; }
    constexpr double minY() const { return y; }
    constexpr double maxX() const { return x + width; }
    constexpr double maxY() const { return y + height; }
    constexpr double midX() const { return x + width / 2; }
    constexpr double midY() const { return y + height / 2; }
    constexpr Size size() const { return {width, height}; }

    // Half-open on both axes, so neighbouring cells never both claim a point
    // on their shared edge.
    constexpr bool contains(Point p) const
    {
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }

    // Moves every edge inward by dx and dy; negative values move them outward.
    constexpr Rect insetBy(double dx, double dy) const
    {
        return {x + dx, y + dy, width - 2 * dx, height - 2 * dy};
    }

    constexpr Rect grownBy(double dx, double dy) const { return insetBy(-dx, -dy); }

    friend bool operator==(const Rect&, const Rect&) = default;
};
