#include "views/animation/EaseCurve.h"

#include <cmath>

namespace {

// One coordinate of the cubic Bézier with end points 0 and 1.
double bezier(double u, double p1, double p2)
{
    const double v = 1 - u;
    return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
}

double bezierSlope(double u, double p1, double p2)
{
    const double v = 1 - u;
    return 3 * v * v * p1 + 6 * v * u * (p2 - p1) + 3 * u * u * (1 - p2);
}

} // namespace

double EaseCurve::progress(double fraction) const
{
    if (fraction <= 0)
        return 0;
    if (fraction >= 1)
        return 1;

    // Find the curve parameter whose x is the time fraction: Newton's method, with
    // bisection where the slope is too flat to trust.
    double u = fraction;
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(u, x1, x2) - fraction;
        if (std::abs(error) < 1e-7)
            return bezier(u, y1, y2);
        const double slope = bezierSlope(u, x1, x2);
        if (std::abs(slope) < 1e-6)
            break;
        u -= error / slope;
    }
    double low = 0;
    double high = 1;
    u = fraction;
    for (int i = 0; i < 60; ++i) {
        const double x = bezier(u, x1, x2);
        if (std::abs(x - fraction) < 1e-7)
            break;
        if (x < fraction)
            low = u;
        else
            high = u;
        u = (low + high) / 2;
    }
    return bezier(u, y1, y2);
}
