#include "framework/dsp/YSincTable.h"

#include <numbers>

namespace YAudioFilters {

namespace {

// Shape of the window: 0.4213 of the bare sinc at 8 samples, 0.0022 at 18.
constexpr double kKaiserBeta = 10.0836;

// The standard library's functions are not constexpr in C++20: series that
// converge to double precision over the arguments used here.
constexpr double Sine(double x)
{
    constexpr double pi = std::numbers::pi;
    while (x > pi)
        x -= 2 * pi;
    while (x < -pi)
        x += 2 * pi;
    double term = x, sum = x;
    for (int n = 1; n < 30; ++n) {
        term *= -x * x / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

constexpr double SquareRoot(double x)
{
    if (x <= 0)
        return 0;
    double r = x < 1 ? 1 : x;
    for (int n = 0; n < 60; ++n)
        r = 0.5 * (r + x / r);
    return r;
}

// Modified Bessel function of the first kind, order 0.
constexpr double BesselI0(double x)
{
    double term = 1, sum = 1;
    for (int k = 1; k < 80; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

constexpr std::array<double, SincTableSize> BuildSincTable()
{
    std::array<double, SincTableSize> h{};
    const double length = double(SincTableSize - 1) / SincStepsPerSample;
    const double windowEnd = BesselI0(kKaiserBeta) - 1;
    for (int32_t k = 0; k < SincTableSize; ++k) {
        const double x = double(k) / SincStepsPerSample;
        const double u = std::numbers::pi * x / SincZeroSpacing;
        const double sinc = k == 0 ? 1.0 : Sine(u) / u;
        const double r = x / length;
        // Less 1 and rescaled, so the window reaches 0 at the last entry.
        const double window = (BesselI0(kKaiserBeta * SquareRoot(1 - r * r)) - 1) / windowEnd;
        h[k] = sinc / SincZeroSpacing * window;
    }
    h[SincTableSize - 1] = 0;
    double sum = 0;
    for (double v : h)
        sum += v;
    const double area = (2 * sum - h[0]) / SincStepsPerSample;
    for (double& v : h)
        v /= area;
    return h;
}

}  // namespace

constinit const std::array<double, SincTableSize> SincTable = BuildSincTable();

}  // namespace YAudioFilters
