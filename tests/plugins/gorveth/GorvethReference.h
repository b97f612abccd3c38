// The limiter's saturation curves from their closed forms, independently of
// the effect's code.
#pragma once

#include <cmath>
#include <numbers>

namespace GorvethTest {

// The curve of type `type` on the excess d above the knee t, each scaled so
// that it leaves the knee with slope 1, and the curve's value for a.
struct ReferenceSaturator
{
    ReferenceSaturator(int type, double t) : type(type), t(t)
    {
        const double pi = std::numbers::pi;
        const double inputFactors[] = {pi / 2, 1.1941918983186133, 1, 1, pi, 3, 2 * pi};
        const double outputFactors[] = {2 / pi, 0.837386354243376, 0.5, 1, 1 / pi, 1.0 / 3, 1 / (2 * pi)};
        k = (t == 1.0 ? 1.0 : 1.0 / (1.0 - t)) * inputFactors[type];
        g = (1.0 - t) * outputFactors[type];
        scale = 1.0 / (Curve(1.0 - t) + t);
    }
    double Curve(double d) const
    {
        const double u = k * d;
        switch (type) {
        case 0: return std::sin(u) * g;
        case 1: return (u - 0.15 * u * u - 0.15 * u * u * u) * g;
        case 2: return (1 - (u - 1) * (u - 1)) * g;
        case 3: return d / (u * u + 1);
        case 4: return std::tanh(u) * g;
        case 5: return u * (u * u + 27) / (9 * u * u + 27) * g;
        default: return std::atan(u) * g;
        }
    }
    double operator()(double a) const
    {
        const double m = std::fabs(a);
        const double v = m >= 1.0 ? 1.0 : m < t ? m * scale : (Curve(m - t) + t) * scale;
        return std::copysign(v, a);
    }
    int type;
    double t, k, g, scale;
};

} // namespace GorvethTest
