#pragma once

// A damped spring described the way designers tune it: `response` is the period of the
// undamped oscillation in seconds, `dampingFraction` is 1 for critical damping, below 1
// for a spring that overshoots and above 1 for one that creeps in. Mass is 1, so the
// stiffness is (2π / response)² and the damping 4π · dampingFraction / response.
//
// Pure functions of time: an animated value keeps only where its spring started and
// asks for the state at any later moment, so frames may come at any rate.
struct SpringCurve {
    double response = 0.55;
    double dampingFraction = 1.0;

    // Distance from the target and speed toward it, in the value's own unit per second.
    struct State {
        double displacement = 0;
        double velocity = 0;
    };

    // The state `t` seconds after the spring was released in `initial`.
    State at(double t, State initial) const;

    // How far a unit step has travelled after `t` seconds: 0 at release, 1 at rest,
    // above 1 while an underdamped spring overshoots.
    double progress(double t) const;

    // True when both the displacement and the velocity are small enough to stop
    // drawing frames: below `tolerance` units and `tolerance` × 10 units per second.
    static bool isSettled(State state, double tolerance);

    // An upper bound on the time a release from `initial` needs to settle within
    // `tolerance`; animation drivers stop at this time even when rounding keeps a
    // state from reading as settled.
    double settlingTime(State initial, double tolerance) const;
};
