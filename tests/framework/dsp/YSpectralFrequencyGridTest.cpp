/*
 * Checks how a linear spectrum becomes points evenly spaced in log frequency. The grid supplies
 * centre frequencies, the bin map adds the fractional bin position of each centre, and
 * YSpectralMapBinsToGrid reads magnitudes at those positions. The deharmonize step works on the
 * bins themselves and takes a second buffer of the same length.
 */
#include "framework/dsp/YSpectralFrequencyGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(YSpectralFrequencyGrid, CentresAreMiddlesOfEqualLogIntervals)
{
    YSpectralFrequencyGrid grid;
    grid.Set(20.0, 20000.0, 1024);
    // A centre lies half a step inside its interval: 20 * 10^(0.5 * 3 / 1024) = 20.0676, so
    // neither edge of the range is itself a centre.
    EXPECT_NEAR(grid.centres[0], 20.0676, 1e-3);
    EXPECT_NEAR(grid.centres[1023], 19932.66, 0.05);
    EXPECT_NEAR(grid.pointsPerDecade, 341.3333, 1e-3);
    const double step = 3.0 / 1024;
    for (int32_t i : {0, 100, 511, 900, 1023})
        EXPECT_NEAR(std::log10(grid.centres[i]), std::log10(20.0) + (i + 0.5) * step, 1e-6) << i;
}

TEST(YSpectralBinMap, CentresMapToFractionalBinsHeldBelowNyquist)
{
    YSpectralBinMap map;
    map.Set(4096, 44100.0, 20.0, 23000.0, 1024);
    // A grid whose centre is 1000 Hz by construction: one interval each side.
    YSpectralBinMap one;
    one.Set(4096, 44100.0, 1000.0 / std::pow(10.0, 0.05), 1000.0 * std::pow(10.0, 0.05), 1);
    EXPECT_NEAR(one.centres[0], 1000.0, 1e-3);
    // A bin position is centre * size / rate and stays fractional: 1000 * 4096 / 44100 = 92.88.
    EXPECT_NEAR(one.bins[0], 92.88, 0.01);
    // Centres above 22049 Hz are held at (4096/44100) * 22049.
    EXPECT_GT(map.centres[1023], 22049.0f);
    EXPECT_NEAR(map.bins[1023], 4096.0 / 44100.0 * 22049.0, 0.01);
    EXPECT_GE(map.scratch.Count(), 2048);
}

TEST(YSpectralBinMap, SameSizeAndRateRefreshOnlyTheGrid)
{
    YSpectralBinMap map;
    map.Set(1024, 48000.0, 20.0, 20000.0, 1024);
    const float before = map.bins[500];
    map.Set(1024, 48000.0, 40.0, 20000.0, 1024);
    EXPECT_NEAR(map.centres[0], 40.0 * std::pow(10.0, 0.5 * std::log10(500.0) / 1024), 1e-3);
    // Centre 500 moves from about 585 Hz to 834 Hz, yet its bin must stay as first computed
    // because size and rate are unchanged.
    EXPECT_FLOAT_EQ(map.bins[500], before);
}

TEST(YSpectralMapBinsToGrid, InterpolatesGeometricallyThenTakesTheLargestBin)
{
    YSpectralBinMap map;
    const int32_t n = 512;
    map.Set(2 * n, 44100.0, 20.0, 20000.0, 1024);
    std::vector<float> bins(n);
    for (int32_t j = 0; j < n; ++j)
        bins[j] = 1.0f + 0.01f * static_cast<float>(j % 7);
    std::vector<float> out(1024);
    YSpectralMapBinsToGrid(map, bins.data(), n, out.data());
    // Low points lie closer than a bin: geometric interpolation.
    const double p = map.bins[10];
    // Point 10 is about 21.5 Hz, or bin 0.5, so it blends bins 0 and 1.
    const int32_t j = static_cast<int32_t>(p);
    const double f = p - j;
    EXPECT_NEAR(out[10], std::pow(bins[j], 1 - f) * std::pow(bins[j + 1], f), 1e-5);
    // High points span several bins: the largest of those they cover.
    const int32_t i = 1000;
    ASSERT_GE(map.bins[i] - map.bins[i - 1], 1.0f);
    float largest = 0.0f;
    // The range starts after the previous point's bin and includes this point's own, so
    // neighbouring points neither share nor skip a bin.
    for (int32_t k = static_cast<int32_t>(map.bins[i - 1]) + 1; k <= static_cast<int32_t>(map.bins[i]); ++k)
        largest = std::max(largest, bins[k]);
    EXPECT_FLOAT_EQ(out[i], largest);
}

TEST(YSpectralDeharmonize, KeepsFundamentalsAndRestoresTheMaximum)
{
    const int32_t n = 64;
    std::vector<float> bins(n, 0.001f), copy(n);
    // A fundamental at bin 5 with harmonics at 9, 13, 17 (1 + (j-1)k for k = 2, 3, 4),
    // and a lone peak at bin 30 without harmonics.
    bins[5] = 1.0f;
    bins[9] = bins[13] = bins[17] = 0.5f;
    bins[30] = 1.0f;
    std::vector<float> original = bins;
    YSpectralDeharmonize(bins.data(), copy.data(), n, 0.0);
    EXPECT_EQ(bins, original);  // amount 0: untouched
    YSpectralDeharmonize(bins.data(), copy.data(), n, 1.0);
    EXPECT_FLOAT_EQ(*std::max_element(bins.begin(), bins.end()), 1.0f);
    EXPECT_FLOAT_EQ(bins[5], 1.0f);
    // Being as tall as the fundamental does not save a peak: without harmonics it must fall from 1
    // to under 0.01.
    EXPECT_LT(bins[30], 0.01f);
}
