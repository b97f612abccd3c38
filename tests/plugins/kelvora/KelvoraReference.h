// The compressor's static curve and detector computed from their defining
// geometry, independently of the effect's code: the line through (T, T) and
// (1, T^(1 - 1/ratio)), the knee ends kneeSize/4 from the corner along both
// straight parts, the chord between them or the circle tangent to both.
#pragma once

#include <algorithm>
#include <cmath>

namespace KelvoraTest {

struct ReferenceCurve
{
    // kneeMode 0 hard, 1 chord, 2 circle; maximize scales to 0 dBFS.
    ReferenceCurve(double threshold, double ratio, int kneeMode, double kneeSize, bool maximize = false)
        : mode(kneeMode)
    {
        T = threshold * threshold;
        F = std::pow(T, 1.0 - 1.0 / ratio);
        slope = T == 1.0 ? 1.0 : (F - T) / (1.0 - T);
        scale = maximize ? 1.0 / F : 1.0;
        if (mode == 0 || kneeSize == 0.0 || std::fabs(slope - 1.0) < 1e-50) {
            mode = 0;
            return;
        }
        const double d = kneeSize / 4.0;
        a = std::max(T - d / std::sqrt(2.0), 1e-20);
        const double along = (T - a) * std::sqrt(2.0);  // distance of the lower end from the corner
        b = T + along / std::sqrt(1.0 + slope * slope);
        ya = a;
        yb = Line(b);
        // Centre: on the normal of y = x through (a, ya) and on the normal of
        // the line through (b, yb): (c - A).(1, 1) = 0, (c - B).(1, S) = 0.
        const double det = 1.0 * slope - 1.0 * 1.0;
        const double r1 = a + ya, r2 = b + slope * yb;
        cx = (r1 * slope - r2) / det;
        cy = (r2 - r1) / det;
        radius = std::hypot(a - cx, ya - cy);
    }
    double Line(double x) const { return T + slope * (x - T); }
    // Output amplitude for an envelope x (no input or output gain).
    double Out(double x) const
    {
        double y;
        if (mode == 0)
            y = x <= T ? x : Line(x);
        else if (x <= a)
            y = x;
        else if (x >= b)
            y = Line(x);
        else if (mode == 1)
            y = ya + (yb - ya) * (x - a) / (b - a);
        else
            y = cy + std::sqrt(std::max(radius * radius - (x - cx) * (x - cx), 0.0));
        return y * scale;
    }
    double GainFactor(double x) const { return x <= 0.0 ? scale : Out(x) / x; }

    int mode;
    double T, F, slope, scale;
    double a = 0, b = 0, ya = 0, yb = 0, cx = 0, cy = 0, radius = 0;
};

// Smoothing coefficient of a time constant: the state reaches 1 - 1/e of a
// step after seconds * rate samples.
inline double Coefficient(double seconds, double rate)
{
    return seconds * rate == 0.0 ? 0.0 : std::exp(-1.0 / (seconds * rate));
}

} // namespace KelvoraTest
