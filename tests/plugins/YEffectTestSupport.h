// Helpers of the effect tests: an effect made and driven through its
// deliverable's entry function, as the plug-in object drives it, and test
// signals held per channel.
#pragma once

#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginCallRecord.h"
#include "framework/plugin/YPluginExport.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace YEffectTest {

using Signal = std::vector<std::vector<float>>;  // per channel

template <typename Plugin, YPluginEntryFunction Entry>
class Effect
{
public:
    Effect(int32_t rate, int32_t channels) : rate(rate), channels(channels)
    {
        plugin = reinterpret_cast<Plugin*>(Entry(nullptr, YPluginOperation::GetObject, nullptr));
        Prepare();
    }
    ~Effect() { Entry(plugin, YPluginOperation::Delete, nullptr); }
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    intptr_t Call(int32_t operation, intptr_t v1 = 0, intptr_t v2 = 0, intptr_t v3 = 0, intptr_t v4 = 0)
    {
        YPluginCallRecord record(YPluginCallRecord::Plain, v1, YPluginCallRecord::Plain, v2, YPluginCallRecord::Plain,
                                 v3, YPluginCallRecord::Plain, v4);
        return Entry(plugin, operation, &record);
    }
    // SetFormat, then Update and SnapParameters, as the plug-in object does.
    void Prepare() { Call(YPluginOperation::SetFormat, channels, rate); }
    // A descriptor changed between blocks: the parameter operation (which
    // runs Update for descriptors with the update flag), then the pending
    // Update the plug-in object runs before the next block.
    void Changed(int32_t index)
    {
        Call(YPluginOperation::ParameterChanged, index);
        plugin->ProcessPendingUpdate();
    }
    void Set(int32_t index, double value)
    {
        plugin->GetInfo().Parameter(index)->real.value = value;
        Changed(index);
    }
    void SetItem(int32_t index, int32_t item)
    {
        plugin->GetInfo().Parameter(index)->enumeration.value = item;
        Changed(index);
    }
    void SetSwitch(int32_t index, bool on)
    {
        plugin->GetInfo().Parameter(index)->boolean.value = on ? 1 : 0;
        Changed(index);
    }
    // One block through Process, in place or into fresh outputs.
    Signal Run(const Signal& input, bool inPlace = true, int32_t block = 512)
    {
        Signal out = input;
        Signal in = input;
        const int32_t frames = static_cast<int32_t>(input[0].size());
        for (int32_t start = 0; start < frames; start += block) {
            const int32_t n = std::min(block, frames - start);
            std::vector<float*> ins, outs;
            for (size_t c = 0; c < input.size(); ++c) {
                ins.push_back((inPlace ? out : in)[c].data() + start);
                outs.push_back(out[c].data() + start);
            }
            Call(YPluginOperation::Process, 0, reinterpret_cast<intptr_t>(ins.data()),
                 reinterpret_cast<intptr_t>(outs.data()), n);
        }
        return out;
    }

    Plugin* plugin = nullptr;
    int32_t rate;
    int32_t channels;
};

inline Signal Sine(int32_t channels, int32_t frames, double hertz, double rate, double amplitude)
{
    Signal s(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
    for (int32_t c = 0; c < channels; ++c)
        for (int32_t i = 0; i < frames; ++i)
            s[c][i] = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hertz * i / rate + c));
    return s;
}

inline Signal Noise(int32_t channels, int32_t frames, double amplitude, uint32_t seed = 7)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> u(-amplitude, amplitude);
    Signal s(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
    for (auto& channel : s)
        for (float& v : channel)
            v = static_cast<float>(u(random));
    return s;
}

// A level ramp: amplitude from 10^(lowDb/20) to 10^(highDb/20), alternating
// sign, so every sample has its own level.
inline Signal LevelSweep(int32_t channels, int32_t frames, double lowDb, double highDb)
{
    Signal s(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
    for (int32_t i = 0; i < frames; ++i) {
        const double db = lowDb + (highDb - lowDb) * i / (frames - 1);
        const float v = static_cast<float>(std::pow(10.0, db / 20.0) * ((i & 1) != 0 ? -1.0 : 1.0));
        for (int32_t c = 0; c < channels; ++c)
            s[c][i] = c == 0 ? v : v * 0.5f;
    }
    return s;
}

} // namespace YEffectTest
