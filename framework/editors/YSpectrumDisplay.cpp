/*
 * Turns 1024 linear amplitudes into what a spectrum graph draws. Tilt, gain, smoothing and
 * normalising rewrite the linear array in place, so they belong before the dB conversion, which
 * fills a display array from it. The peak finder needs both arrays for the same spectrum: it picks
 * points by linear amplitude and takes label heights and refined frequencies from the display
 * values. The interpolator is set up once per view and then read per position, while the colour
 * functions map a display value to a blended colour.
 */
#include "framework/editors/YSpectrumDisplay.h"

#include "framework/dsp/YDSPUtilities.h"
#include "framework/dsp/YVector.h"
#include "framework/editors/YGraphSorting.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTiltThreshold = 0.0001;
constexpr float kNormalizeThreshold = 1e-6f;
constexpr float kPeakThreshold = 1e-10f;
constexpr float kPeakShare = 0.1f;
constexpr int32_t kLast = kYDisplayPoints - 1;

} // namespace

void YPostProcessSpectrum(const YSpectrumPostSettings& s, float* values)
{
    if (s.tilt && std::fabs(*s.tilt) >= kTiltThreshold) {
        // The factor is a running product, so pow runs once: point 0 keeps its value and a tilt of
        // 3 dB per octave raises the last point by about 29.9 dB.
        const double r = std::pow(10.0, *s.tilt * kYOctavesPerPoint * 0.05);
        double factor = 1;
        for (int32_t i = 0; i < kYDisplayPoints; ++i, factor *= r)
            values[i] = static_cast<float>(values[i] * factor);
    }
    if (s.gain)
        YVectorScale(values, kYDisplayPoints, static_cast<float>(std::pow(10.0, *s.gain * 0.05)));
    // Smoothing comes last and therefore works on the tilted and amplified values; a null mode
    // switch selects the weighted sum.
    if (s.smoothing && s.smoothing->halfLength > 1) {
        if (s.maximizedSmoothing && *s.maximizedSmoothing)
            s.smoothing->ApplyMaximized(values, values, kYDisplayPoints, 1.0f);
        else
            s.smoothing->ApplyExtended(values, values, kYDisplayPoints, true);
    }
}

float YSpectrumMaximum(const float* values)
{
    return *std::max_element(values, values + kYDisplayPoints);
}

void YNormalizeSpectrum(const YSpectrumPostSettings& s, float* values)
{
    if (!s.normalize || !*s.normalize)
        return;
    // A shared reference of 0 does not fall back to the array's own maximum; the values then stay
    // unscaled.
    const float reference = s.reference ? *s.reference : YSpectrumMaximum(values);
    if (reference > kNormalizeThreshold)
        YVectorScale(values, kYDisplayPoints, 1.0f / reference);
}

void YSpectrumToDisplay(const float* linear, float* display, double floorDb)
{
    // The floor must not be 0, as it is the divisor. With a floor of -100, amplitude 0.1 is -20 dB
    // and gives 0.8. Results are not clamped: amplitudes above 1 exceed 1, and zero gives -1.
    const double span = 0 - floorDb;
    for (int32_t i = 0; i < kYDisplayPoints; ++i) {
        const double v = linear[i] > 0 ? std::log(static_cast<double>(linear[i])) * kYNeperToDecibel : kYDisplayLowestDb;
        display[i] = static_cast<float>((std::max(v, kYDisplayLowestDb) - floorDb) / span);
    }
}

void YSpectrumInterpolator::Choose(double viewStart, double viewEnd, int32_t pixelWidth)
{
    // Grid points per pixel: the full view on 256 pixels gives 4, hence a half width of 2 and a
    // window of five points.
    const double d = (viewEnd - viewStart) * kYDisplayPoints / std::max(pixelWidth, 1);
    if (d <= 1) {
        mode = Linear;
        halfWidth = 0;
    } else if (d <= 3) {
        mode = LargerNeighbour;
        halfWidth = 0;
    } else {
        mode = WindowMaximum;
        halfWidth = std::min(static_cast<int32_t>(d), kYDisplayPoints) / 2;
    }
}

float YSpectrumInterpolator::At(const float* t, double x) const
{
    const double a = x * kLast;
    // Stopping at the last point but one keeps j + 1 readable; x = 1 then reads the last point
    // through a fraction of 1.
    const int32_t j = std::clamp(static_cast<int32_t>(std::floor(a)), 0, kLast - 1);
    switch (mode) {
    case Linear: {
        const double f = std::clamp(a - j, 0.0, 1.0);
        return static_cast<float>(t[j] * (1 - f) + t[j + 1] * f);
    }
    case LargerNeighbour:
        return std::max(t[j], t[j + 1]);
    case WindowMaximum:
        break;
    }
    const int32_t from = std::max(j - halfWidth, 0);
    const int32_t to = std::min(j + halfWidth, kLast);
    return *std::max_element(t + from, t + to + 1);
}

// Needs a neighbour on both sides of i. Display values 0.5, 0.9, 0.7 give a curvature of -0.6 and
// a shift of 1/6 point towards i + 1; a flat triple gives no shift.
double YRefinePeakFrequency(const float* frequencies, const float* display, int32_t i)
{
    const double l = display[i - 1], m = display[i], r = display[i + 1];
    const double curvature = l - 2 * m + r;
    double delta = std::fabs(curvature) > 1e-20 ? 0.5 * (l - r) / curvature : 0.0;
    delta = std::clamp(delta, -0.5, 0.5);
    if (delta >= 0)
        return frequencies[i] + (frequencies[i + 1] - frequencies[i]) * delta;
    return frequencies[i] + (frequencies[i] - frequencies[i - 1]) * delta;
}

int32_t YFindSpectrumPeaks(const float* linear, const float* display, const float* frequencies,
                           YSpectrumPeak (&peaks)[kYMaximumPeakLabels])
{
    const float maximum = YSpectrumMaximum(linear);
    // Written as a negated comparison so that a NaN maximum also returns no peaks.
    if (!(maximum > kPeakThreshold))
        return 0;
    // At most one peak every other point: the candidates fit a fixed array.
    YPeak found[kYDisplayPoints / 2];
    int32_t count = 0;
    const float threshold = kPeakShare * maximum;
    for (int32_t i = 2; i <= kYDisplayPoints - 3; ++i) {
        const float v = linear[i];
        // Strict comparisons mean a plateau of equal values yields no peak.
        if (v > threshold && v > linear[i - 2] && v > linear[i - 1] && v > linear[i + 1] && v > linear[i + 2])
            found[count++] = YPeak{i, v};
    }
    // Only the labelled front part needs ordering; the other candidates are dropped.
    std::partial_sort(found, found + std::min(count, kYMaximumPeakLabels), found + count,
                      [](const YPeak& a, const YPeak& b) { return a.value > b.value; });
    const int32_t labelled = std::min(count, kYMaximumPeakLabels);
    for (int32_t k = 0; k < labelled; ++k) {
        const int32_t i = found[k].index;
        peaks[k] = YSpectrumPeak{i, YRefinePeakFrequency(frequencies, display, i), display[i]};
    }
    return labelled;
}

YColor YColorMapAt(const YValueToColor<5>& map, double value)
{
    // Infinities and NaN take the first colour. A value of 0.5 gives a = 2.5, so colours 2 and 3
    // are blended with f = 127.
    const double a = std::isfinite(value) ? std::clamp(5 * value, 0.0, 4.0) : 0.0;
    // Capped at 3 so that k + 1 stays in the map; from 0.8 upwards f is 255 and only the last
    // colour counts.
    const int32_t k = std::min(static_cast<int32_t>(a), 3);
    const uint32_t f = static_cast<uint32_t>((a - k) * 255);
    const uint32_t lo = map.colors[k].value, hi = map.colors[k + 1].value;
    uint32_t out = 0;
    for (int32_t shift = 0; shift < 32; shift += 8) {
        // The weights add up to 255 but the divisor is 256, so a channel never exceeds 254 and
        // cannot spill into the next byte.
        const uint32_t c = (((hi >> shift) & 0xFF) * f + ((lo >> shift) & 0xFF) * (255 - f)) / 256;
        out |= c << shift;
    }
    return YColor(out);
}

YValueToColor<5> YDefaultSpectrumColorMap()
{
    YValueToColor<5> map;
    const float hues[5] = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f};
    for (int32_t i = 0; i < 5; ++i)
        map.colors[i].SetHSVFloat(hues[i], 1.0f, 0.5f);
    return map;
}

YValueToColor<5> YAdvancedSpectrumColorMap()
{
    return YValueToColor<5>{{YColor(0x00000000u), YColor(0x80000000u), YColor(0xFF0000FFu), YColor(0xFF00FF00u),
                             YColor(0xFFFF0000u)}};
}
