// Shared by the effect tests: per-channel sample blocks run through an
// effect's Process in blocks, with separate or in-place buffers.
#pragma once

#include "framework/plugin/YPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace YEffectTest {

using Signal = std::vector<std::vector<float>>;  // per channel

inline Signal RunBlocks(YAudioEffectPlugin& effect, const Signal& input, int32_t block, bool inPlace)
{
    Signal in = input, out = input;
    const int32_t frames = static_cast<int32_t>(input[0].size());
    for (int32_t start = 0; start < frames; start += block) {
        const int32_t n = std::min(block, frames - start);
        std::vector<float*> i, o;
        for (size_t c = 0; c < input.size(); ++c) {
            i.push_back(in[c].data() + start);
            o.push_back((inPlace ? in[c].data() : out[c].data()) + start);
        }
        effect.Process(nullptr, i.data(), o.data(), n);
    }
    return inPlace ? in : out;
}

// An effect with the plug-in object's high-quality flag, set up by apply
// and prepared as operation 100 prepares it (format, Update, parameters
// snapped).
template <typename Effect>
struct Prepared
{
    uint8_t highQuality = 0;
    Effect effect;
    template <typename Apply>
    Prepared(bool sinc, int32_t channels, int32_t rate, Apply&& apply)
    {
        highQuality = sinc ? 1 : 0;
        effect.SetHighQualityFlag(&highQuality);
        apply(effect);
        effect.SetFormat(channels, rate);
        effect.Update();
        effect.SnapParameters();
    }
};

// Uniform noise in -0.5 ... 0.5 per channel, the same for the same seed.
inline Signal Noise(int32_t channels, int32_t frames, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    Signal s(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
    for (auto& channel : s)
        for (float& x : channel)
            x = u(random);
    return s;
}

// The largest sample difference between two signals of the same shape.
inline double MaxDifference(const Signal& a, const Signal& b)
{
    double worst = 0;
    for (size_t c = 0; c < a.size(); ++c)
        for (size_t n = 0; n < a[c].size(); ++n)
            worst = std::max(worst, std::fabs(double(a[c][n]) - b[c][n]));
    return worst;
}

} // namespace YEffectTest
