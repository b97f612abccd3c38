// Helpers of the utility tests: the effect prepared through its operations,
// blocks of test signal and a run of the effect over them.
#pragma once

#include "framework/plugin/YPluginCallRecord.h"
#include "plugins/nustrel/NustrelAudioEffectPlugin.h"
#include "tests/plugins/YEffectTestSignal.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace NustrelTest {

// The text's units as 8-bit characters (the tests' texts are ASCII).
inline std::string Narrow(const YString& s)
{
    std::string out;
    for (int32_t i = 0; i < s.Length(); ++i)
        out += static_cast<char>(s.UnitAt(i));
    return out;
}

using Plugin = NustrelAudioEffectPlugin;
using YEffectTest::Signal;

class Effect
{
public:
    Effect(int32_t rate, int32_t channels) : rate(rate), channels(channels) { Prepare(); }

    intptr_t Call(int32_t operation, intptr_t v1 = 0, intptr_t v2 = 0, intptr_t v3 = 0, intptr_t v4 = 0)
    {
        YPluginCallRecord record(YPluginCallRecord::Plain, v1, YPluginCallRecord::Plain, v2, YPluginCallRecord::Plain,
                                 v3, YPluginCallRecord::Plain, v4);
        return plugin.Dispatch(operation, &record);
    }
    // SetFormat, then Update and SnapParameters, as the plug-in object does.
    void Prepare() { Call(YPluginOperation::SetFormat, channels, rate); }
    // A float value changed between blocks (a change of a descriptor with the
    // update flag runs Update, as the plug-in object's pending mark does).
    void Set(int32_t index, double value)
    {
        plugin.Descriptor(index).real.value = value;
        Changed(index);
    }
    void SetInteger(int32_t index, int32_t value)
    {
        plugin.Descriptor(index).integer.value = value;
        Changed(index);
    }
    void SetItem(int32_t index, int32_t item)
    {
        plugin.Descriptor(index).enumeration.value = item;
        Changed(index);
    }
    void SetSwitch(int32_t index, bool on)
    {
        plugin.SetSwitch(index, on);
        Changed(index);
    }
    void SetText(const char* text)
    {
        plugin.Descriptor(Plugin::ExpressionText).text = YString::YStringCopy8Bit(text);
        plugin.Update();
    }
    // Values take effect at once, without a ramp from the previous value.
    void Snap() { plugin.SnapParameters(); }

    // Runs the signal through in blocks of the given length; in place when
    // asked (inputs are outputs).
    Signal Run(const Signal& input, int32_t block = 64, bool inPlace = false)
    {
        return YEffectTest::RunBlocks(plugin, input, block, inPlace);
    }

    NustrelAudioEffectPlugin plugin;
    int32_t rate, channels;

private:
    void Changed(int32_t index)
    {
        if ((plugin.Descriptor(index).flags & YParameterFlag::FullUpdate) != 0)
            plugin.Update();
    }
};

// Channel c: a sine of its own frequency plus a DC offset and a little of a
// second partial, frames long, amplitude about 0.8.
inline Signal TestSignal(int32_t channels, int32_t frames, double rate)
{
    Signal s(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
    for (int32_t c = 0; c < channels; ++c)
        for (int32_t k = 0; k < frames; ++k) {
            const double t = k / rate;
            s[c][k] = static_cast<float>(0.6 * std::sin(2 * 3.141592653589793 * (220.0 * (c + 1)) * t) +
                                         0.15 * std::sin(2 * 3.141592653589793 * 3100.0 * t + c) + 0.05);
        }
    return s;
}

} // namespace NustrelTest
