#pragma once

#include "framework/core/YColor.h"
#include "framework/dsp/YSpectralFrequencyGrid.h"
#include "framework/dsp/YValueToColor.h"

#include <cstdint>

struct YGaussianKernel;
template <typename T, int32_t Points>
class YSpectralAnalyzerT;
// The analyser the display shows.
using YSpectralAnalyzer = YSpectralAnalyzerT<float, kYSpectralGridPoints>;

// The analyser's display side on the 1024-point logarithmic grid: the
// post-processing of measured amplitudes, their dB display scale, the
// reader that takes a display value at a normalised x, peak finding and the
// colour map. Everything works on 1024-float arrays and allocates nothing
// (the smoothing kernel's work buffer grows once).

inline constexpr int32_t kYDisplayPoints = kYSpectralGridPoints;
// Octaves per grid point: 1024 points over about 9.97 octaves.
inline constexpr double kYOctavesPerPoint = 0.0097322265625;
// 20 / ln 10: natural logarithm to dB.
inline constexpr double kYNeperToDecibel = 8.685889;
inline constexpr double kYDisplayLowestDb = -200.0;

// Settings the owner keeps; a null pointer switches its step off.
struct YSpectrumPostSettings
{
    const double* tilt = nullptr;  // dB per octave
    const double* gain = nullptr;  // dB
    const double* deharmonize = nullptr;
    YGaussianKernel* smoothing = nullptr;
    const bool* maximizedSmoothing = nullptr;
    const bool* normalize = nullptr;
    // Shared normalisation reference; null: each graph uses its own maximum.
    const float* reference = nullptr;
};

// The values the post-processing reads, kept in one place by an owner
// without settings of its own (tools, benchmarks); the kernel is the
// owner's.
struct YSpectrumDisplayValues
{
    double tilt = 3;  // dB per octave
    double gain = 0;
    bool normalize = true;
    bool maximizedSmoothing = false;
    float reference = 0;
    YGaussianKernel* smoothing = nullptr;

    YSpectrumPostSettings Settings()
    {
        YSpectrumPostSettings s;
        s.tilt = &tilt;
        s.gain = &gain;
        s.smoothing = smoothing;
        s.maximizedSmoothing = &maximizedSmoothing;
        s.normalize = &normalize;
        s.reference = &reference;
        return s;
    }
};

// Tilt (factor 10^(t x octaves per point / 20) a point), gain and smoothing
// (weighted sum, or with maximised smoothing the largest weighted
// neighbour; edges extended with the first and last value).
void YPostProcessSpectrum(const YSpectrumPostSettings& settings, float* values);
float YSpectrumMaximum(const float* values);
// Divides by the reference (the shared one, else the values' own maximum)
// when normalising is on and that maximum is above 1e-6.
void YNormalizeSpectrum(const YSpectrumPostSettings& settings, float* values);
// 20 log10 v raised to at least -200 dB, then floor ... 0 dB onto 0 ... 1.
void YSpectrumToDisplay(const float* linear, float* display, double floorDb);

// Reads a display value at a normalised x by the number of grid points a
// pixel covers: linear up to one, the larger neighbour up to three, above
// that the maximum over a window, so narrow peaks stay visible when zoomed
// out.
class YSpectrumInterpolator
{
public:
    enum Mode
    {
        Linear,
        LargerNeighbour,
        WindowMaximum,
    };

    void Choose(double viewStart, double viewEnd, int32_t pixelWidth);
    float At(const float* values, double x) const;

    Mode mode = Linear;
    int32_t halfWidth = 0;
};

struct YSpectrumPeak
{
    int32_t index = 0;
    double frequency = 0;
    float display = 0;
};

inline constexpr int32_t kYMaximumPeakLabels = 4;

// The strongest peaks (at most four), largest first: points 2 ... 1021 above
// a tenth of the maximum and strictly above their two neighbours on each
// side; none when the maximum is 1e-10 or less.
int32_t YFindSpectrumPeaks(const float* linear, const float* display, const float* frequencies,
                           YSpectrumPeak (&peaks)[kYMaximumPeakLabels]);
// The frequency of a peak at point i by a parabola through the display
// values at i - 1, i and i + 1: its vertex lies within half a point of i and
// is interpolated between the neighbouring grid frequencies, so a symmetric
// peak is labelled at its own point's frequency.
double YRefinePeakFrequency(const float* frequencies, const float* display, int32_t i);

// The colour of a display value through a five-colour map at 0, 0.2, 0.4,
// 0.6 and 0.8 (channels and alpha blended with 8-bit weights).
YColor YColorMapAt(const YValueToColor<5>& map, double value);
// The analyser's default map and the one of the advanced analyser
// (transparent, half-transparent black, blue, green, red).
YValueToColor<5> YDefaultSpectrumColorMap();
YValueToColor<5> YAdvancedSpectrumColorMap();
