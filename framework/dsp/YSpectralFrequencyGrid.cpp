/*
 * Builds a logarithmic frequency grid, places its points on the bins of an FFT and resamples
 * magnitudes onto them. The grid's centres are computed first, the bin map turns them into
 * fractional bin positions, and the mapping function then walks those positions in ascending
 * order. A separate step reweights linear magnitudes in place by comparing each with values
 * further up the spectrum.
 */
#include "framework/dsp/YSpectralFrequencyGrid.h"

#include "framework/dsp/YIppVector.h"

#include <algorithm>
#include <cmath>

namespace {

// So small that ordinary frequencies have to be equal, not just close, to count as unchanged.
constexpr double kSameValue = 1e-50;
constexpr double kDeharmonizeMinimumAmount = 1e-10;
constexpr float kDeharmonizeMinimumLevel = 1e-5f;
constexpr float kDeharmonizeRescaleFloor = 1e-20f;
constexpr int32_t kDeharmonizeFirstMultiple = 2;
constexpr int32_t kDeharmonizeLastMultiple = 4;
constexpr double kDeharmonizeSharpness = 16.0;

// Starting from 0 makes the result 0 for an empty array or one without positive values.
float Largest(const float* values, int32_t n)
{
    float largest = 0.0f;
    for (int32_t i = 0; i < n; ++i)
        largest = std::max(largest, values[i]);
    return largest;
}

} // namespace

void YSpectralFrequencyGrid::Set(double lowHz, double highHz, int32_t pointCount)
{
    pointCount = std::clamp(pointCount, 1, kYSpectralGridPoints);
    if (std::fabs(lowHz - low) < kSameValue && std::fabs(highHz - high) < kSameValue && pointCount == count)
        return;
    low = lowHz;
    high = highHz;
    count = pointCount;
    logLow = std::log10(lowHz);
    logHigh = std::log10(highHz);
    pointsPerDecade = count / (logHigh - logLow);
    const double step = (logHigh - logLow) / count;
    // The half step puts the first centre in the middle of its interval. For 10 to 1000 Hz and 4
    // points the step is 0.5, so the exponents are 1.25, 1.75, 2.25 and 2.75.
    double exponent = logLow + 0.5 * step;
    for (int32_t i = 0; i < count; ++i) {
        centres[i] = static_cast<float>(std::pow(10.0, exponent));
        exponent += step;
    }
}

void YSpectralBinMap::Set(int32_t n, double rate, double lowHz, double highHz, int32_t pointCount)
{
    YSpectralFrequencyGrid::Set(lowHz, highHz, pointCount);
    if (n == fftSize && std::fabs(rate - sampleRate) < kSameValue)
        return;
    sampleRate = rate;
    fftSize = n;
    const double binsPerHz = n / rate;
    // Stopping 1 Hz short of half the rate keeps positions below bin N/2: with N = 4096 at 48000
    // Hz the limit is 23999 Hz, or position 2047.91.
    const double highest = (rate - 2.0) * 0.5;
    for (int32_t i = 0; i < count; ++i)
        bins[i] = static_cast<float>(binsPerHz * std::min(static_cast<double>(centres[i]), highest));
    if (scratch.Count() < n / 2)
        scratch.AppendRepeated(n / 2 - scratch.Count(), 0.0f);
}

void YSpectralMapBinsToGrid(const YSpectralBinMap& map, const float* bins, int32_t n, float* out)
{
    const int32_t count = map.count;
    if (n < 1) {
        for (int32_t i = 0; i < count; ++i)
            out[i] = 0.0f;
        return;
    }
    // Once two points lie a whole bin apart, the rest are handled by range. The switch needs i >
    // 0, so the range branch can read the predecessor's position.
    bool byRange = false;
    for (int32_t i = 0; i < count; ++i) {
        const double p = std::max(0.0, static_cast<double>(map.bins[i]));
        if (!byRange && i > 0 && p - map.bins[i - 1] >= 1.0)
            byRange = true;
        if (!byRange) {
            const int32_t j = std::min(static_cast<int32_t>(p), n - 1);
            const int32_t next = std::min(j + 1, n - 1);
            const double f = std::min(p - j, 1.0);
            // A weighted geometric mean, which is linear interpolation of the logarithms: position
            // 2.25 between magnitudes 1 and 16 gives 16^0.25 = 2.
            out[i] = static_cast<float>(std::pow(static_cast<double>(bins[j]), 1.0 - f) *
                                        std::pow(static_cast<double>(bins[next]), f));
            continue;
        }
        // Bins after the predecessor's position up to this point's own.
        const int32_t first = static_cast<int32_t>(std::max(0.0f, map.bins[i - 1])) + 1;
        const int32_t last = std::min(static_cast<int32_t>(p), n - 1);
        // Starting just after the predecessor's bin uses no bin twice: positions 4.6 and 7.2 cover
        // bins 5 to 7. The range is empty once positions are held at the upper limit or pass the
        // last bin.
        if (first > last) {
            for (int32_t k = i; k < count; ++k)
                out[k] = 0.0f;
            return;
        }
        float largest = bins[first];
        for (int32_t j = first + 1; j <= last; ++j)
            largest = std::max(largest, bins[j]);
        out[i] = largest;
    }
}

void YSpectralDeharmonize(float* bins, float* copy, int32_t n, double amount)
{
    if (amount <= kDeharmonizeMinimumAmount || n < 1)
        return;
    const float before = Largest(bins, n);
    if (before <= kDeharmonizeMinimumLevel)
        return;
    // The power makes small amounts effective early: 0.1 already lowers e to about 0.185, and 1
    // brings it to 0.
    const double e = std::pow(1.0 - std::min(amount, 1.0), kDeharmonizeSharpness);
    const double g = 1.0 - e;
    // Weights are read from this untouched copy, because bins is rewritten while the passes run.
    ippsCopy_32f(bins, copy, n);
    for (int32_t k = kDeharmonizeFirstMultiple; k <= kDeharmonizeLastMultiple; ++k) {
        bins[0] = static_cast<float>(bins[0] * e);
        for (int32_t j = 1; j < n; ++j) {
            const int64_t source = 1 + static_cast<int64_t>(j - 1) * k;
            const double weight = source < n ? g * copy[source] + e : e;
            bins[j] = static_cast<float>(bins[j] * weight);
        }
    }
    const float after = Largest(bins, n);
    // Skips the division when the weighting has left practically nothing, which would give a huge
    // or infinite factor.
    if (after > kDeharmonizeRescaleFloor) {
        const float factor = before / after;
        for (int32_t j = 0; j < n; ++j)
            bins[j] *= factor;
    }
}
