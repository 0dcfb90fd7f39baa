#pragma once

// The three timing curves of fixed duration, as cubic Bézier curves from (0, 0) to (1, 1):
// ease-in (0.42, 0, 1, 1), ease-out (0, 0, 0.58, 1) and ease-in-out (0.42, 0, 0.58, 1).
struct EaseCurve {
    double x1 = 0;
    double y1 = 0;
    double x2 = 1;
    double y2 = 1;

    static constexpr EaseCurve easeIn() { return {0.42, 0, 1, 1}; }
    static constexpr EaseCurve easeOut() { return {0, 0, 0.58, 1}; }
    static constexpr EaseCurve easeInOut() { return {0.42, 0, 0.58, 1}; }

    // The share of the distance covered after the share `fraction` of the duration;
    // 0 before the start and 1 after the end.
    double progress(double fraction) const;
};
