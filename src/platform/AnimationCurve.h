#pragma once

// The curve an animated model change carries to the views.
struct AnimationCurve {
    enum class Kind { spring, easeIn, easeOut, easeInOut };

    Kind kind = Kind::spring;
    double response = 0.55;       // spring: seconds for one undamped period
    double dampingFraction = 1.0; // spring: 1 is critically damped
    double blendDuration = 0.0;   // spring
    double duration = 0.0;        // ease curves

    static AnimationCurve spring(double response, double dampingFraction, double blendDuration = 0.0)
    {
        return {Kind::spring, response, dampingFraction, blendDuration, 0.0};
    }
    static AnimationCurve easeIn(double duration) { return {Kind::easeIn, 0, 0, 0, duration}; }
    static AnimationCurve easeOut(double duration) { return {Kind::easeOut, 0, 0, 0, duration}; }
    static AnimationCurve easeInOut(double duration) { return {Kind::easeInOut, 0, 0, 0, duration}; }

    friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;
};
