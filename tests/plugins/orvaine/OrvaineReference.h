// The flanger computed straight from its formulas, independently of the
// effect's engines (its own rings, interpolation, filter design and loop),
// for comparing the effect's output with. The LFO waveform and the sinc
// kernel are the framework's, read through their published interfaces.
#pragma once

#include "framework/dsp/YSignalGenerator.h"
#include "framework/dsp/YSincTable.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace OrvaineTest {

struct Settings
{
    int mode = 0;  // 1 = Tape
    double depth = 1, range = 0.0008, rate = std::log10(0.2), feedback = 0, phaseDifference = 0;
    double delay = 0, minFrequency = std::log10(40.0), maxFrequency = std::log10(20000.0);
    double jet = 0, jetPhase = 0, saturation = 0;
    bool sinc = false;
};

// A ring read the way the text describes it: p holds the oldest sample.
struct RefRing
{
    std::vector<float> s;
    int p = 0;
    explicit RefRing(int n) : s(std::max(n, 1), 0.0f) {}
    int size() const { return static_cast<int>(s.size()); }
    float at(int i) const { return s[((i % size()) + size()) % size()]; }
    float process(float x) { float y = s[p]; write(x); return y; }
    void write(float x) { s[p] = x; p = (p + 1) % size(); }
};

struct RefBiquad
{
    double b0, b1, b2, a1, a2;  // H = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2)
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    RefBiquad(bool lowPass, double f, double fs)
    {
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
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2 + 1e-15;
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return y;
    }
};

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
    const double r = std::max(1.0, std::min(fs * set.range, maxRange));
    const int N = set.sinc ? 39 : 5, D = static_cast<int>(maxRange) + 1;
    const int A = static_cast<int>(fs * set.delay);
    const int w0 = set.mode == 1 ? static_cast<int>(r * 0.5) : 0;
    const bool dryDelayed = w0 > 0 || set.sinc;
    const double inc = std::pow(10.0, set.rate) / fs;
    const double base = set.phaseDifference < 0 ? -8 * set.phaseDifference : 0;
    const double wet = std::clamp(set.depth, -1.0, 1.0), dryGain = std::min(1.0, 2 - std::fabs(set.depth));
    std::vector<std::vector<float>> out(channels, std::vector<float>(frames));
    for (int c = 0; c < channels; ++c) {
        RefRing line(N + 2 * D), pre(A), dry(w0 + (set.sinc ? 18 : 1));
        RefBiquad lp(true, std::pow(10.0, set.maxFrequency), fs), hp(false, std::pow(10.0, set.minFrequency), fs);
        double phase = base + c * set.phaseDifference;
        for (int n = 0; n < frames; ++n) {
            const float x = input[c][n];
            const double l = g.GetPhaseValue(phase);
            const double m = (l - 1) * r;
            phase += inc;
            double gain = 1;
            if (set.jet != 0) {
                const double j = g.GetPhaseValue(phase + set.jetPhase);
                gain = set.jet >= 0 ? 1 + set.jet * ((j + 1) / 2 - 1) : 1 + set.jet * (j + 1) / 2;
            }
            // The delayed signal at (N - N/2) - m samples, between ring
            // indices i and i + 1 counted from the oldest sample.
            const double a = N / 2 + 2 * D + m;
            const int i = static_cast<int>(a);
            const double f = a - i;
            float wv;
            if (!set.sinc) {
                const float pm = line.at(line.p + i - 1), p0 = line.at(line.p + i), p1 = line.at(line.p + i + 1),
                            p2 = line.at(line.p + i + 2);
                const float t = static_cast<float>(f);
                const float k1 = static_cast<float>((double(p1) - pm) / 2);
                const float k2 = static_cast<float>(2.0 * p1 + pm - (5.0 * p0 + p2) / 2);
                const float k3 = static_cast<float>((p2 + 3.0 * (double(p0) - p1) - pm) / 2);
                wv = p0 + t * k1 + t * t * k2 + t * t * t * k3;
            } else {
                const auto& T = YAudioFilters::SincTable;
                long double sum = 0;
                for (int k = 0; k <= 18; ++k) {  // older side: distances k + f
                    const double e = 128 * (k + f);
                    const int ei = static_cast<int>(e);
                    sum += line.at(line.p + i - k) * ((1 - (e - ei)) * T[ei] + (e - ei) * T[ei + 1]);
                }
                for (int k = 0; k < 18; ++k) {  // newer side: distances k + 1 - f
                    const double e = 128 * (k + 1 - f);
                    const int ei = static_cast<int>(e);
                    sum += line.at(line.p + i + 1 + k) * ((1 - (e - ei)) * T[ei] + (e - ei) * T[ei + 1]);
                }
                wv = static_cast<float>(sum);
            }
            const double t = pre.process(x);
            const double y = hp.run(lp.run(t));
            double v = y;
            if (set.saturation != 0) {
                const double sigma = y >= 0 ? SaturateMagnitude(y) : -SaturateMagnitude(-y);
                v = (1 - set.saturation) * y + set.saturation * (sigma + (sigma - y) * (sigma - y));
            }
            line.write(static_cast<float>(v) + static_cast<float>(set.feedback * wv));
            const double q = dryDelayed ? dry.process(x) : x;
            out[c][n] = static_cast<float>(gain * wet * wv + dryGain * q);
        }
    }
    return out;
}

}  // namespace OrvaineTest
