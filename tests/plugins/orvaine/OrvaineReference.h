// The flanger computed straight from its formulas, independently of the
// effect's engines (its own rings, interpolation, filter design and loop),
// for comparing the effect's output with. The LFO waveform and the sinc
// kernel are the framework's, read through their published interfaces.
#pragma once

#include "framework/dsp/YSignalGenerator.h"
#include "tests/plugins/YDelayReference.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace OrvaineTest {

// Range and delay are in seconds, phases in LFO cycles, and rate and both frequencies are base-10
// logarithms of hertz.
struct Settings
{
    int mode = 0;  // 1 = Tape
    double depth = 1, range = 0.0008, rate = std::log10(0.2), feedback = 0, phaseDifference = 0;
    double delay = 0, minFrequency = std::log10(40.0), maxFrequency = std::log10(20000.0);
    double jet = 0, jetPhase = 0, saturation = 0;
    bool sinc = false;
};

struct RefBiquad
{
    double b0, b1, b2, a1, a2;  // H = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2)
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    // Second-order section with alpha = sin(w) / (2Q) and Q = 0.7; all coefficients are divided by
    // a0, so run() needs no division.
    RefBiquad(bool lowPass, double f, double fs)
    {
        // The cap keeps w below pi: 20 kHz at 32 kHz is a ratio of 0.625, where the sine and so
        // alpha would turn negative and the poles leave the unit circle.
        const double w = 2 * std::numbers::pi * std::min(f / fs, 0.499);
        const double c = std::cos(w), alpha = std::sin(w) / 1.4;
        const double a0 = 1 + alpha;
        b0 = (lowPass ? (1 - c) / 2 : (1 + c) / 2) / a0;
        b1 = (lowPass ? 1 - c : -(1 + c)) / a0;
        b2 = b0;
        a1 = -2 * c / a0;
        a2 = (1 - alpha) / a0;
    }
    double run(double x)
    {
        // The tiny offset keeps the recursion from decaying into denormals on silence.
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2 + 1e-15;
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return y;
    }
};

// Takes a magnitude only; the caller restores the sign. The curve reaches 4 / 4 = 1 at b = 1, so
// it meets the clamp without a step.
inline double SaturateMagnitude(double b)
{
    return b >= 1 ? 1.0 : b * (b * b + 3) / (3 * b * b + 1);
}

inline std::vector<std::vector<float>> Reference(const Settings& set, const YSignalGenerator& g, int fs,
                                                 const std::vector<std::vector<float>>& input)
{
    const int channels = static_cast<int>(input.size());
    const int frames = static_cast<int>(input[0].size());
    const double maxRange = fs * 0.01;
    // In samples: 0.0008 s at 44100 Hz gives 35.28, and a range of 0 becomes 1.
    const double r = std::max(1.0, std::min(fs * set.range, maxRange));
    const int N = set.sinc ? 39 : 5, D = static_cast<int>(maxRange) + 1;
    const int A = static_cast<int>(fs * set.delay);
    const int w0 = set.mode == 1 ? static_cast<int>(r * 0.5) : 0;
    const bool dryDelayed = w0 > 0 || set.sinc;
    const double inc = std::pow(10.0, set.rate) / fs;
    // A negative difference starts eight steps up, so early channels keep phases at or above zero:
    // -0.4 gives 3.2, then 2.8.
    const double base = set.phaseDifference < 0 ? -8 * set.phaseDifference : 0;
    // Depth 1.5 gives wet 1 and dry 0.5; -0.5 gives wet -0.5 and dry 1.
    const double wet = std::clamp(set.depth, -1.0, 1.0), dryGain = std::min(1.0, 2 - std::fabs(set.depth));
    std::vector<std::vector<float>> out(channels, std::vector<float>(frames));
    for (int c = 0; c < channels; ++c) {
        YDelayReference::Ring line(N + 2 * D), pre(A), dry(w0 + (set.sinc ? 18 : 1));
        RefBiquad lp(true, std::pow(10.0, set.maxFrequency), fs), hp(false, std::pow(10.0, set.minFrequency), fs);
        double phase = base + c * set.phaseDifference;
        for (int n = 0; n < frames; ++n) {
            const float x = input[c][n];
            const double l = g.GetPhaseValue(phase);
            const double m = (l - 1) * r;
            // Advanced before the jet is read, so the jet sees the phase one sample later than the
            // delay does.
            phase += inc;
            double gain = 1;
            if (set.jet != 0) {
                const double j = g.GetPhaseValue(phase + set.jetPhase);
                gain = set.jet >= 0 ? 1 + set.jet * ((j + 1) / 2 - 1) : 1 + set.jet * (j + 1) / 2;
            }
            // Read before this sample's write, because the value read is part of what gets
            // written.
            const float wv = YDelayReference::ReadAt(line, N, D, m, set.sinc);
            const double t = pre.process(x);
            const double y = hp.run(lp.run(t));
            double v = y;
            if (set.saturation != 0) {
                const double sigma = y >= 0 ? SaturateMagnitude(y) : -SaturateMagnitude(-y);
                // The squared term is never negative, so the two polarities saturate differently.
                v = (1 - set.saturation) * y + set.saturation * (sigma + (sigma - y) * (sigma - y));
            }
            // Feedback joins after the filters and saturation, so these shape only the new input.
            line.write(static_cast<float>(v) + static_cast<float>(set.feedback * wv));
            const double q = dryDelayed ? dry.process(x) : x;
            out[c][n] = static_cast<float>(gain * wet * wv + dryGain * q);
        }
    }
    return out;
}

}  // namespace OrvaineTest
