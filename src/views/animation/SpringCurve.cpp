#include "views/animation/SpringCurve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double twoPi = 2 * std::numbers::pi;

} // namespace

SpringCurve::State SpringCurve::at(double t, State initial) const
{
    // A spring without a period is a jump.
    if (response <= 0 || t <= 0)
        return t <= 0 ? initial : State {};

    const double omega = twoPi / response;
    const double zeta = std::max(dampingFraction, 0.0);
    const double x0 = initial.displacement;
    const double v0 = initial.velocity;

    if (zeta < 1) {
        const double damped = omega * std::sqrt(1 - zeta * zeta);
        const double decay = std::exp(-zeta * omega * t);
        const double a = x0;
        const double b = (v0 + zeta * omega * x0) / damped;
        const double c = std::cos(damped * t);
        const double s = std::sin(damped * t);
        const double x = decay * (a * c + b * s);
        const double v = decay * ((b * damped - zeta * omega * a) * c - (a * damped + zeta * omega * b) * s);
        return {x, v};
    }
    if (zeta == 1) {
        const double decay = std::exp(-omega * t);
        const double b = v0 + omega * x0;
        return {decay * (x0 + b * t), decay * (b - omega * (x0 + b * t))};
    }
    const double root = std::sqrt(zeta * zeta - 1);
    const double r1 = -omega * (zeta - root);
    const double r2 = -omega * (zeta + root);
    const double a = (v0 - r2 * x0) / (r1 - r2);
    const double b = x0 - a;
    const double e1 = std::exp(r1 * t);
    const double e2 = std::exp(r2 * t);
    return {a * e1 + b * e2, a * r1 * e1 + b * r2 * e2};
}

double SpringCurve::progress(double t) const
{
    return 1 - at(t, {1, 0}).displacement;
}

bool SpringCurve::isSettled(State state, double tolerance)
{
    return std::abs(state.displacement) < tolerance && std::abs(state.velocity) < tolerance * 10;
}

double SpringCurve::settlingTime(State initial, double tolerance) const
{
    if (response <= 0)
        return 0;
    const double omega = twoPi / response;
    const double zeta = std::max(dampingFraction, 0.0);
    // The slowest exponential of the motion bounds its envelope.
    double rate = 0;
    if (zeta < 1)
        rate = zeta * omega;
    else if (zeta == 1)
        rate = omega;
    else
        rate = omega * (zeta - std::sqrt(zeta * zeta - 1));
    // An undamped spring never settles; give it a generous, finite life.
    if (rate <= 1e-9)
        return 60;
    const double magnitude = std::abs(initial.displacement) + std::abs(initial.velocity) / omega + 1e-12;
    // The critically damped motion carries a factor t that the exponential has to
    // beat, and a weakly damped one bounces about its envelope: allow for both.
    const double envelope = std::log(std::max(magnitude / std::max(tolerance, 1e-12), 1.0)) / rate;
    return std::min(envelope * 1.5 + 4 / rate, 60.0);
}
