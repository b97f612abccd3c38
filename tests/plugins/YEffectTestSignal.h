// Shared by the effect tests: per-channel sample blocks run through an
// effect's Process in blocks, with separate or in-place buffers.
#pragma once

#include "framework/plugin/YPlugin.h"

#include <algorithm>
#include <cstdint>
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

} // namespace YEffectTest
