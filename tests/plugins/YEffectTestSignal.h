// Shared by the effect tests: per-channel sample blocks run through an
// effect's Process in blocks, with separate or in-place buffers.
#pragma once

#include "framework/plugin/YPluginCallRecord.h"
#include "framework/plugin/YPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace YEffectTest {

using Signal = std::vector<std::vector<float>>;  // per channel

// beforeBlock(b) runs before block b (0, 1, ...), for example to change a
// parameter between blocks.
template <typename BeforeBlock>
Signal RunBlocks(YAudioEffectPlugin& effect, const Signal& input, int32_t block, bool inPlace,
                 BeforeBlock&& beforeBlock)
{
    Signal in = input, out = input;
    const int32_t frames = static_cast<int32_t>(input[0].size());
    for (int32_t start = 0, b = 0; start < frames; start += block, ++b) {
        beforeBlock(b);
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

inline Signal RunBlocks(YAudioEffectPlugin& effect, const Signal& input, int32_t block, bool inPlace)
{
    return RunBlocks(effect, input, block, inPlace, [](int32_t) {});
}

// Operation 100 as the plug-in object sends it: SetFormat, Update and
// SnapParameters.
inline void Prepare(YAudioEffectPlugin& effect, int32_t channels, int32_t rate)
{
    YPluginCallRecord record(YPluginCallRecord::Plain, channels, YPluginCallRecord::Plain, rate,
                             YPluginCallRecord::Plain, 0, YPluginCallRecord::Plain, 0);
    effect.Dispatch(YPluginOperation::SetFormat, &record);
}

// A float parameter's glide over one block of frames, as effects compute it
// from the value the previous block ended with.
struct Glide
{
    double kept;
    double Start() const { return kept; }
    // The per-sample step towards value over frames; value is kept.
    double Step(double value, int32_t frames)
    {
        const double step = (value - kept) / frames;
        kept = value;
        return step;
    }
};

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
inline Signal Noise(int32_t channels, int32_t frames, uint32_t seed = 3)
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
