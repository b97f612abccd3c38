#pragma once

#include "framework/core/YArray.h"

#include <cstdint>

// The analyser's logarithmic display grid and the maps of its points onto
// the FFT bins of each analysis level.

inline constexpr int32_t kYSpectralGridPoints = 1024;
inline constexpr int32_t kYSpectralLevels = 5;

// Count points, the middles of count equal logarithmic intervals between
// low and high (neither edge is itself a centre).
struct YSpectralFrequencyGrid
{
    float centres[kYSpectralGridPoints] = {};
    int32_t count = 0;
    double low = 0.0;
    double high = 0.0;
    double logLow = 0.0;
    double logHigh = 0.0;
    double pointsPerDecade = 0.0;

    // Nothing happens when low, high (within 1e-50) and count are unchanged.
    // count is limited to 1 .. 1024; low and high must be positive with
    // low < high.
    void Set(double lowHz, double highHz, int32_t pointCount);
};

// A grid and the fractional FFT bin index of each of its points.
struct YSpectralBinMap : YSpectralFrequencyGrid
{
    // Work array of at least N/2 values for the display side.
    YArray<float> scratch;
    float bins[kYSpectralGridPoints] = {};
    double sampleRate = 0.0;
    int32_t fftSize = 0;

    // Sets the grid, then (unless N and the rate are unchanged) the bins:
    // (N / rate) * min(centre, (rate - 2) / 2), centres above rate/2 - 1 Hz
    // held there.
    void Set(int32_t n, double rate, double lowHz, double highHz, int32_t pointCount);
};

// First and last main grid point of each level, and the split points the
// display assembles the levels by.
inline constexpr int32_t kYSpectralLevelFirst[kYSpectralLevels] = {613, 408, 203, 0, 0};
inline constexpr int32_t kYSpectralLevelLast[kYSpectralLevels] = {1023, 818, 613, 408, 203};
inline constexpr int32_t kYSpectralSplitPoints[kYSpectralLevels + 1] = {1023, 818, 613, 408, 203, 0};

// Maps n bins onto the points of a map into out (count values): geometric
// interpolation between neighbouring bins while the points are closer than
// one bin, then for each point the largest bin between its predecessor's
// position and its own; when that range is empty the remaining points get 0.
void YSpectralMapBinsToGrid(const YSpectralBinMap& map, const float* bins, int32_t n, float* out);

// The display side's harmonic weighting of linear magnitudes (amount 0..1):
// keeps bins whose multiples carry energy and lowers the others, then
// restores the maximum. Skipped for amounts up to 1e-10 and for bins whose
// maximum is 1e-5 or less. copy is a work array of n values.
void YSpectralDeharmonize(float* bins, float* copy, int32_t n, double amount);
