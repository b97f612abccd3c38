#pragma once

#include "framework/core/YArray.h"
#include "framework/dsp/YFFT.h"

#include <cmath>
#include <cstdint>
#include <limits>

// Modified Bessel function of the first kind, order 0 (power series).
double YBesselI0(const double* x);

// outSum = (in1 + in2) / 2, outDifference = (in1 - in2) / 2. Any output may
// be one of the inputs.
void YMidSideEncode(float* outSum, float* outDifference, const float* in1, const float* in2,
                    int32_t n);
// out1 = in1 + in2, out2 = in1 - in2. Any output may be one of the inputs.
void YMidSideDecode(float* out1, float* out2, const float* in1, const float* in2, int32_t n);

// True when one of a recursive state's values is NaN, infinite or beyond
// the float range: its history is lost (no float output can carry it) and
// the owner resets it, so it recovers instead of ringing or sticking.
template <typename... Values>
bool YStateLost(Values... values)
{
    constexpr double Largest = std::numeric_limits<float>::max();
    return (... || !(std::fabs(static_cast<double>(values)) <= Largest));
}
// The same over an array of values.
template <typename Value>
bool YStateLostIn(const Value* values, int32_t count)
{
    for (int32_t k = 0; k < count; ++k)
        if (YStateLost(values[k]))
            return true;
    return false;
}
// The same for floats, four a step (a float is lost only as NaN or infinity).
bool YStateLostIn(const float* values, int32_t count);

// A parameter that moves to its target over one block.
struct YRampedValue
{
    double target = 0.0;
    double current = 0.0;

    // True with start and step of a ramp to the target over n samples
    // (current becomes the target); false with start = target, step = 0 when
    // the value already is there. A block of no samples jumps.
    bool BeginBlock(int32_t n, double& start, double& step);
};

// The amplitude factor 10^(dB / 20) of a level, worked out again only when
// the level moves (the audio thread asks every block).
struct YDecibelFactor
{
    double Of(double decibels)
    {
        if (decibels != level) {
            level = decibels;
            factor = std::pow(10.0, decibels / 20.0);
        }
        return factor;
    }

private:
    double level = 0.0;
    double factor = 1.0;
};

// Saturation curves. The curve leaves the linear region below threshold
// with slope 1; normaliser maps an input of 1 to 1.
struct YSaturator
{
    double threshold = 0.0;
    double normaliser = 1.0;
    double inputScale = 1.0;   // k
    double outputScale = 1.0;  // g
    double (*curve)(const YSaturator& saturator, const double* x) = nullptr;

    // Types 0 .. 6 (see kYSaturatorShapeNames); others give a curve that
    // returns the threshold.
    void SetShape(uint32_t type, double thresholdValue);
    // The saturated magnitude of b >= 0: linear below the threshold (knee),
    // the normalised curve above it, 1 from b = 1 on.
    double Apply(double b) const
    {
        if (b < threshold)
            return normaliser * b;
        if (b >= 1.0)
            return 1.0;
        const double x = b - threshold;
        return normaliser * (curve(*this, &x) + threshold);
    }
    // Apply with the input's sign over a block: b[i] = sign(a[i])·Apply(|a[i]|)
    // (a NaN gives NaN; a and b may be the same array). The curve is chosen
    // once per call and runs without branches; the sine, tanh and arc
    // tangent shapes use series within 1e-13 of the library functions, the
    // others compute the same expressions as curve.
    void ApplySigned(const double* a, double* b, int32_t n) const;
};

inline constexpr int32_t kYSaturatorShapeCount = 8;
// Names of the types 0 .. 6 and of the off state.
extern const char* const kYSaturatorShapeNames[kYSaturatorShapeCount];

// Linear resampling of sourceCount values onto destinationCount values
// (first and last values kept).
void YResampleLinear(float* destination, int32_t destinationCount, const float* source,
                     int32_t sourceCount);

struct YVector2D
{
    double x = 0.0;
    double y = 0.0;

    // Unit vector of the same direction; the zero vector stays zero.
    YVector2D Normalized() const;
};

struct YRectD
{
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    // Edges included, with a tolerance of 1e-50.
    bool Contains(const YVector2D& point) const;
};

// Kernel filter of 2*halfLength + 1 taps, optionally by fast convolution.
struct YGaussianKernel
{
    int32_t halfLength = 0;
    YArray<float> taps;
    YArray<float> work;
    int32_t fftSize = 0;
    YFFT fft;
    YArray<float> kernelSpectrum;

    // Sizes the work buffer (and with useFFT the kernel spectrum) for blocks
    // of blockLength samples; returns the working length.
    int32_t Prepare(int32_t blockLength, bool useFFT);
    void Release();

    // Half-widths above this use the FFT path where callers allow it.
    static constexpr int32_t DirectPathLimit = 30;
    bool UsesFFT(bool allowFFT) const { return halfLength > DirectPathLimit && allowFFT; }
    // Convolves the work buffer, filled by the caller with count + 2 x
    // halfLength samples after Prepare (count, useFFT), with the taps into
    // count outputs (the output must not be the work buffer).
    void Convolve(float* output, int32_t count, bool useFFT);
    // Input extended by repeating its first and last value; output may be
    // the input. The display smoothing of spectra.
    void ApplyExtended(float* output, const float* input, int32_t count, bool allowFFT);
    // The same extension; each output is the largest tap-weighted neighbour,
    // times scale.
    void ApplyMaximized(float* output, const float* input, int32_t count, float scale);

private:
    int32_t FillExtended(const float* input, int32_t count, bool useFFT);
};
