/*
 * Checks the steps that turn a linear magnitude spectrum into a drawn one: tilt, gain and
 * smoothing, the decibel mapping, normalising, reading between points, peak search and colouring.
 * The tests feed small synthetic arrays to these functions, mostly flat spectra with single points
 * raised, so that the expected values can be worked out by hand. The settings structs hold
 * pointers to the caller's variables, and a step whose pointer is left unset does not take part.
 */
#include "framework/editors/YSpectrumDisplay.h"

#include "framework/dsp/YDSPUtilities.h"
#include "framework/plugin/YPluginSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<float> Flat(float v)
{
    return std::vector<float>(kYDisplayPoints, v);
}

TEST(YPostProcessSpectrum, TiltsGainsAndSmoothsWithExtendedEdges)
{
    // The tilt is in dB per octave counted from point 0, which therefore keeps its value.
    const double tilt = 3, gain = -6;
    YSpectrumPostSettings s;
    s.tilt = &tilt;
    std::vector<float> v = Flat(1);
    YPostProcessSpectrum(s, v.data());
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    // About 30 dB over the 9.97 octaves of the grid.
    EXPECT_NEAR(20 * std::log10(v[1023]), 3 * 1023 * kYOctavesPerPoint, 1e-3);
    EXPECT_NEAR(20 * std::log10(v[1023]), 29.87, 0.01);

    YSpectrumPostSettings g;
    g.gain = &gain;
    v = Flat(1);
    YPostProcessSpectrum(g, v.data());
    // -6 dB is a factor of 10^(-6/20), about 0.501.
    EXPECT_NEAR(v[500], std::pow(10.0, -0.3), 1e-6);

    YGaussianKernel kernel;
    YGaussianKernelSetWidth(kernel, 10);
    bool maximized = false;
    YSpectrumPostSettings m;
    m.smoothing = &kernel;
    m.maximizedSmoothing = &maximized;
    v = Flat(0.5f);  // a flat spectrum stays flat up to the edges
    YPostProcessSpectrum(m, v.data());
    EXPECT_NEAR(v[0], 0.5f, 1e-6);
    EXPECT_NEAR(v[1023], 0.5f, 1e-6);
    // A single raised point brings out the kernel itself: the point gets the centre tap, and one
    // three steps away gets the tap three from the centre.
    v = Flat(0);
    v[500] = 1;
    YPostProcessSpectrum(m, v.data());
    EXPECT_NEAR(v[500], kernel.taps[kernel.halfLength], 1e-6);
    EXPECT_NEAR(v[503], kernel.taps[kernel.halfLength + 3], 1e-6);
    // The settings see this change through their pointer. Point 502 lies two steps from both
    // raised points, so a sum would give twice the expected tap.
    maximized = true;
    v = Flat(0);
    v[500] = 1;
    v[504] = 1;
    YPostProcessSpectrum(m, v.data());
    // The largest weighted neighbour, not the sum of both.
    EXPECT_NEAR(v[502], kernel.taps[kernel.halfLength + 2], 1e-6);
    EXPECT_NEAR(v[500], kernel.taps[kernel.halfLength], 1e-6);

    YGaussianKernel wide;  // half-width above 30: the FFT path
    YGaussianKernelSetWidth(wide, 40);
    YSpectrumPostSettings w;
    w.smoothing = &wide;
    v = Flat(0.25f);
    YPostProcessSpectrum(w, v.data());
    EXPECT_NEAR(v[0], 0.25f, 1e-5);
    EXPECT_NEAR(v[700], 0.25f, 1e-5);
}

TEST(YSpectrumToDisplay, MapsDecibelsOntoTheFloorAndNormalizes)
{
    std::vector<float> linear = Flat(1), display(kYDisplayPoints);
    linear[1] = 0;               // silence: -200 dB
    linear[2] = 1e-3f;           // -60 dB
    linear[3] = 10;              // +20 dB
    // The display value is (dB + 120) / 120: the floor maps to 0 and 0 dB to 1. Neither end is
    // clamped, so silence gives about -0.67 and +20 dB about 1.17.
    YSpectrumToDisplay(linear.data(), display.data(), -120);
    EXPECT_NEAR(display[0], 1.0f, 1e-6);
    EXPECT_NEAR(display[1], (-200.0 + 120) / 120, 1e-6);
    EXPECT_NEAR(display[2], 0.5f, 1e-5);
    EXPECT_NEAR(display[3], 140.0 / 120, 1e-5);

    bool on = true;
    YSpectrumPostSettings s;
    s.normalize = &on;
    // With no reference set, the spectrum's own maximum, 10, is the divisor, and the points at 1
    // become 0.1.
    YNormalizeSpectrum(s, linear.data());
    EXPECT_FLOAT_EQ(linear[3], 1.0f);
    float reference = 1e-7f;  // too small a reference: nothing changes
    s.reference = &reference;
    YNormalizeSpectrum(s, linear.data());
    EXPECT_FLOAT_EQ(linear[0], 0.1f);
}

TEST(YSpectrumInterpolator, ChoosesByPointsPerPixel)
{
    std::vector<float> t = Flat(0);
    t[100] = 1;
    struct Case
    {
        double start, end;
        int32_t width;
        YSpectrumInterpolator::Mode mode;
        int32_t halfWidth;
        double x;
        float value;
    } cases[] = {
        {0, 1, 1024, YSpectrumInterpolator::Linear, 0, 99.5 / 1023, 0.5f},
        {0, 1, 2048, YSpectrumInterpolator::Linear, 0, 100.25 / 1023, 0.75f},
        {0, 1, 512, YSpectrumInterpolator::LargerNeighbour, 0, 99.5 / 1023, 1.0f},
        {0, 1, 100, YSpectrumInterpolator::WindowMaximum, 5, 96.0 / 1023, 1.0f},
        {0, 1, 100, YSpectrumInterpolator::WindowMaximum, 5, 94.0 / 1023, 0.0f},
    };
    // The grid has about 1024 points, so widths of 1024 and 2048 give at most one point per pixel,
    // 512 gives two and 100 about ten. Position x runs from 0 to 1 over 1023 steps. With a
    // half-width of 5, a window around point 96 reaches the raised point 100, but one around 94
    // ends at 99.
    for (const Case& c : cases) {
        YSpectrumInterpolator in;
        in.Choose(c.start, c.end, c.width);
        EXPECT_EQ(in.mode, c.mode) << c.width;
        EXPECT_EQ(in.halfWidth, c.halfWidth) << c.width;
        EXPECT_NEAR(in.At(t.data(), c.x), c.value, 1e-6) << c.width << " " << c.x;
    }
}

TEST(YSpectrumPeaks, LabelsTheFourStrongestAtTheirOwnFrequencies)
{
    std::vector<float> frequencies(kYDisplayPoints), linear = Flat(1e-4f), display(kYDisplayPoints);
    for (int32_t i = 0; i < kYDisplayPoints; ++i)
        frequencies[i] = static_cast<float>(20 * std::pow(1000.0, (i + 0.5) / kYDisplayPoints));
    // Five symmetric peaks of falling height, and one leaning right.
    const int32_t at[] = {100, 300, 500, 700, 900};
    for (int k = 0; k < 5; ++k) {
        linear[at[k]] = 1.0f - 0.1f * k;
        // Equal neighbours keep the refined frequency on the point itself. The fifth peak, 0.6
        // high at point 900, is the one left out.
        linear[at[k] - 1] = linear[at[k] + 1] = 0.5f - 0.05f * k;
    }
    YSpectrumToDisplay(linear.data(), display.data(), -120);
    YSpectrumPeak peaks[kYMaximumPeakLabels];
    ASSERT_EQ(YFindSpectrumPeaks(linear.data(), display.data(), frequencies.data(), peaks), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(peaks[k].index, at[k]) << k;
        EXPECT_NEAR(peaks[k].frequency, frequencies[at[k]], 1e-3) << k;  // symmetric: its own point
    }
    // Leaning right: between the point and its right neighbour, nearer the point.
    display[599] = 0.6f;
    display[600] = 0.9f;
    display[601] = 0.8f;
    const double f = YRefinePeakFrequency(frequencies.data(), display.data(), 600);
    EXPECT_GT(f, frequencies[600]);
    EXPECT_LT(f, 0.5 * (frequencies[600] + frequencies[601]));

    std::vector<float> silent = Flat(0);
    // The display array still holds its peaks, so the zero count follows from the silent linear
    // values.
    EXPECT_EQ(YFindSpectrumPeaks(silent.data(), display.data(), frequencies.data(), peaks), 0);
}

TEST(YColorMapAt, BlendsTheFiveColours)
{
    // The colours sit 0.2 apart from 0 to 0.8. The two blend weights add up to 255 and the sum is
    // divided by 256, so a full channel comes out as 0xFE. At 0.7, red is 255 x 127 / 256 = 0x7E
    // and green 255 x 128 / 256 = 0x7F.
    const YValueToColor<5> map = YAdvancedSpectrumColorMap();
    struct Case
    {
        double value;
        uint32_t colour;
    } cases[] = {
        {0.0, 0x00000000u},
        {-3, 0x00000000u},
        {0.1, 0x3F000000u},  // halfway to half-transparent black: f = 127
        {0.4, 0xFE0000FEu},  // on a colour: its channels x 255 / 256
        {0.7, 0xFE7E7F00u},  // green to red, f = 127
        {1.5, 0xFEFE0000u},  // above 0.8: the fifth colour with 255/256 weight
    };
    for (const Case& c : cases)
        EXPECT_EQ(YColorMapAt(map, c.value).value, c.colour) << c.value;
}

} // namespace
