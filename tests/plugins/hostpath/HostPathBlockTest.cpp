// Products' built libraries loaded as a host loads them and called through
// their VST 2.4 and VST 3 entry points, with separate and with in-place
// buffers, in blocks of 1, 7, 16 and 512 frames: every sample equals the one
// the product's effect gives when driven straight through its entry
// function in the same blocks, so the host path adds and changes nothing.
#include "plugins/gorveth/GorvethDeliverable.h"
#include "plugins/kelvora/KelvoraDeliverable.h"
#include "plugins/nustrel/NustrelDeliverable.h"
#include "plugins/quindle/QuindleDeliverable.h"
#include "plugins/zentrel/ZentrelDeliverable.h"

#include "framework/plugin/YPlugin.h"
#include "plugins/nustrel/NustrelAudioEffectPlugin.h"
#include "plugins/quindle/QuindleAudioEffectPlugin.h"
#include "framework/plugin/YPluginCallRecord.h"
#include "tests/plugins/hostpath/YHostPathTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using Signal = std::vector<std::vector<float>>;

constexpr int32_t kChannels = 2;
constexpr int32_t kRate = 48000;
constexpr int32_t kFrames = 2048;

// A host parameter and its normalized value.
struct Setting {
    int32_t index;
    double normalized;
};

struct Product {
    const char* name;
    YPluginEntryFunction entry;
    const char* vst2;
    const char* vst3;
    // Beside the defaults, made through the host and, in the effect alone,
    // by apply (the same conversion the plug-in object makes).
    std::vector<Setting> settings = {};
    void (*apply)(YPlugin& effect, const std::vector<Setting>& settings) = nullptr;
};

// The equalizer's band parameters follow its plain ones.
void ApplyBands(YPlugin& effect, const std::vector<Setting>& settings)
{
    auto& equalizer = static_cast<QuindleAudioEffectPlugin&>(effect);
    for (const Setting& s : settings)
        equalizer.GetEngine().adapter.SetValue(s.index - QuindleAudioEffectPlugin::PlainParameterCount, s.normalized,
                                               true);
    equalizer.Update();
}

// The utility's host parameters follow a section heading that is none:
// host index i is its parameter i + 1. -6 dB, the left inverted, a delay of
// 37 samples (UtilitySettings).
void ApplyUtility(YPlugin& effect, const std::vector<Setting>&)
{
    using P = NustrelAudioEffectPlugin;
    auto& utility = static_cast<P&>(effect);
    utility.Descriptor(P::Gain).real.value = -6.0;
    utility.SetSwitch(P::InvertLeft, true);
    utility.SetSwitch(P::DelayEnabled, true);
    utility.Descriptor(P::DelaySamples).integer.value = 37;
    utility.Update();
    utility.SnapParameters();
}

std::vector<Setting> UtilitySettings()
{
    using P = NustrelAudioEffectPlugin;
    return {{P::Gain - 1, 18.0 / 48.0}, {P::InvertLeft - 1, 1.0}, {P::DelayEnabled - 1, 1.0},
            {P::DelaySamples - 1, 37.0 / 10000.0}};
}

const std::vector<Product>& Products()
{
    static const std::vector<Product> products = {
        // Band 1 on: a +12 dB peak at 632 Hz.
        {"Quindle", &QuindleAudioEffectPluginInterface, Y_QUINDLE_VST2, Y_QUINDLE_VST3,
         {{3, 1.0}, {4, 0.5}, {5, 0.75}}, &ApplyBands},
        {"Kelvora", &KelvoraAudioEffectPluginInterface, Y_KELVORA_VST2, Y_KELVORA_VST3},
        {"Gorveth", &GorvethAudioEffectPluginInterface, Y_GORVETH_VST2, Y_GORVETH_VST3},
        {"Zentrel", &ZentrelAudioEffectPluginInterface, Y_ZENTREL_VST2, Y_ZENTREL_VST3},
        {"Nustrel", &NustrelAudioEffectPluginInterface, Y_NUSTREL_VST2, Y_NUSTREL_VST3, UtilitySettings(),
         &ApplyUtility},
    };
    return products;
}

// A tone with noise, loud enough for the compressor and the limiter to act,
// and a few samples that are not finite on each channel (the host path's
// guard silences them as the effect's own does).
Signal Input()
{
    std::mt19937 generator(11);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    Signal s(kChannels, std::vector<float>(kFrames));
    for (int32_t c = 0; c < kChannels; ++c)
        for (int32_t i = 0; i < kFrames; ++i)
            s[c][i] = static_cast<float>(0.6 * std::sin(2.0 * std::numbers::pi * 441.0 * i / kRate + c)) +
                      noise(generator);
    s[0][100] = std::numeric_limits<float>::quiet_NaN();
    s[0][101] = std::numeric_limits<float>::infinity();
    s[1][1000] = -std::numeric_limits<float>::infinity();
    s[1][1500] = std::numeric_limits<float>::quiet_NaN();
    return s;
}

// The effect alone, through its entry function, at its defaults.
Signal Direct(const Product& product, const Signal& in, int32_t block)
{
    YPlugin* effect = reinterpret_cast<YPlugin*>(product.entry(nullptr, YPluginOperation::GetObject, nullptr));
    auto call = [&](int32_t operation, intptr_t v1, intptr_t v2, intptr_t v3, intptr_t v4) {
        YPluginCallRecord record(YPluginCallRecord::Plain, v1, YPluginCallRecord::Plain, v2, YPluginCallRecord::Plain,
                                 v3, YPluginCallRecord::Plain, v4);
        return product.entry(effect, operation, &record);
    };
    call(YPluginOperation::SetFormat, kChannels, kRate, 0, 0);
    if (product.apply != nullptr)
        product.apply(*effect, product.settings);
    Signal source = in, out = in;
    for (int32_t start = 0; start < kFrames; start += block) {
        const int32_t n = std::min(block, kFrames - start);
        float* ins[kChannels] = {source[0].data() + start, source[1].data() + start};
        float* outs[kChannels] = {out[0].data() + start, out[1].data() + start};
        call(YPluginOperation::Process, 0, reinterpret_cast<intptr_t>(ins), reinterpret_cast<intptr_t>(outs), n);
        effect->ProcessPendingUpdate();
    }
    product.entry(effect, YPluginOperation::Delete, nullptr);
    return out;
}

// The built library through one interface; inPlace gives the host's input
// buffers as its outputs. Empty with a failure when it cannot run.
Signal Hosted(const Product& product, bool vst3, bool inPlace, const Signal& in, int32_t block)
{
    std::string error;
    // Stereo pins, whatever the user's configuration says.
    YHostPathSetSurround(false);
    auto plugin = YOpenHostedPlugin(product.vst2, product.vst3, vst3, error);
    if (plugin == nullptr || !plugin->Prepare(kRate, block, error)) {
        ADD_FAILURE() << error;
        return {};
    }
    for (const Setting& s : product.settings)
        if (!plugin->SetParameter(s.index, s.normalized, error)) {
            ADD_FAILURE() << error;
            return {};
        }
    if (!plugin->Start(error)) {
        ADD_FAILURE() << error;
        return {};
    }
    EXPECT_EQ(plugin->InputChannels(), kChannels);
    EXPECT_EQ(plugin->OutputChannels(), kChannels);
    Signal source = in, out = in;
    const std::vector<YHostMidiEvent> events;
    std::vector<YHostMidiEvent> midiOut;
    for (int32_t start = 0; start < kFrames; start += block) {
        const int32_t n = std::min(block, kFrames - start);
        Signal& target = inPlace ? source : out;
        float* ins[kChannels] = {source[0].data() + start, source[1].data() + start};
        float* outs[kChannels] = {target[0].data() + start, target[1].data() + start};
        if (!plugin->Process(ins, outs, n, events, midiOut, error)) {
            ADD_FAILURE() << error;
            break;
        }
    }
    plugin->Stop();
    return inPlace ? source : out;
}

struct Case {
    size_t product;
    int32_t block;
};

std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return std::string(Products()[info.param.product].name) + "_" + std::to_string(info.param.block);
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (size_t p = 0; p < Products().size(); ++p)
        for (int32_t block : {1, 7, 16, 512})
            cases.push_back({p, block});
    return cases;
}

class HostPathBlock : public testing::TestWithParam<Case>
{
};

TEST_P(HostPathBlock, EverySampleAsTheEffectAlone)
{
    const Product& product = Products()[GetParam().product];
    const int32_t block = GetParam().block;
    const Signal in = Input();
    const Signal expected = Direct(product, in, block);
    // The effect does something to this signal: equal outputs say more than
    // equal copies of the input.
    double moved = 0.0;
    for (int32_t c = 0; c < kChannels; ++c)
        for (int32_t i = 0; i < kFrames; ++i)
            moved = std::max(moved, std::fabs(double(expected[c][i]) - in[c][i]));
    ASSERT_GT(moved, 1e-3) << product.name << " left the signal as it was";
    for (bool vst3 : {false, true})
        for (bool inPlace : {false, true}) {
            const Signal got = Hosted(product, vst3, inPlace, in, block);
            ASSERT_EQ(got.size(), expected.size());
            int32_t differing = 0, first = -1;
            for (int32_t c = 0; c < kChannels; ++c)
                for (int32_t i = 0; i < kFrames; ++i)
                    if (got[c][i] != expected[c][i]) {
                        ++differing;
                        if (first < 0)
                            first = i;
                    }
            EXPECT_EQ(differing, 0) << (vst3 ? "VST 3" : "VST 2.4") << (inPlace ? ", in place" : ", separate")
                                    << ": first at frame " << first;
        }
}

INSTANTIATE_TEST_SUITE_P(Products, HostPathBlock, testing::ValuesIn(Cases()), CaseName);

} // namespace
