// The delay line read the way its formulas describe it, independently of
// the framework's rings: for comparing the modulation effects' outputs with.
#pragma once

#include "framework/dsp/YSincTable.h"

#include <algorithm>
#include <vector>

namespace YDelayReference {

// A ring read the way the text describes it: p holds the oldest sample.
struct Ring
{
    std::vector<float> s;
    int p = 0;
    explicit Ring(int n) : s(std::max(n, 1), 0.0f) {}
    int size() const { return static_cast<int>(s.size()); }
    float at(int i) const { return s[((i % size()) + size()) % size()]; }
    float process(float x) { float y = s[p]; write(x); return y; }
    void write(float x) { s[p] = x; p = (p + 1) % size(); }
};

// The signal between ring indices i and i + 1 (from the oldest sample) at
// fraction f: the four-point Catmull-Rom cubic with its coefficients rounded
// to float, or the 37-point windowed sinc summed in extended precision.
inline float Cubic(const Ring& line, int i, double f)
{
    const float pm = line.at(line.p + i - 1), p0 = line.at(line.p + i), p1 = line.at(line.p + i + 1),
                p2 = line.at(line.p + i + 2);
    const float t = static_cast<float>(f);
    const float k1 = static_cast<float>((double(p1) - pm) / 2);
    const float k2 = static_cast<float>(2.0 * p1 + pm - (5.0 * p0 + p2) / 2);
    const float k3 = static_cast<float>((p2 + 3.0 * (double(p0) - p1) - pm) / 2);
    return p0 + t * k1 + t * t * k2 + t * t * t * k3;
}

inline float Sinc(const Ring& line, int i, double f)
{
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
    return static_cast<float>(sum);
}

// A vibrato line of length N and span D read before writing at offset m:
// the delayed signal at (N - N / 2) - m samples.
inline float ReadAt(const Ring& line, int N, int D, double m, bool sinc)
{
    const double a = N / 2 + 2 * D + m;
    const int i = static_cast<int>(a);
    return sinc ? Sinc(line, i, a - i) : Cubic(line, i, a - i);
}

}  // namespace YDelayReference
