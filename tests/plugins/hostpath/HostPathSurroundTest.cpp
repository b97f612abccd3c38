// Every product's built library loaded as a host loads it, through both
// entry points, with the user's surround configuration on and off (in a
// scratch application-data folder): on, the product takes eight channels in
// and out and, in the "Surround" channel mode, processes all eight; off, it
// stays stereo. The stereo expander has no surround switch and stays stereo.
#include "tests/plugins/hostpath/YHostPathTestSupport.h"
#include "tools/yhost/YHostChannelMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace HostPathSurround {

using Signal = std::vector<std::vector<float>>;

constexpr int kSurroundChannels = 8;
constexpr int kRate = 48000;
constexpr int kBlock = 512;
constexpr int kFrames = 16 * kBlock;

// How a product treats the channels of a surround group.
enum class Channels {
    Every,      // each channel processed as the first
    FirstPair,  // a stereo effect: the pair processed, the others pass unchanged
    Stereo,     // no surround switch: the product stays stereo
};

struct Product {
    const char* name;
    const char* vst2;
    const char* vst3;
    Channels channels = Channels::Every;
    // A parameter set beside the defaults (by name, normalized), or none.
    const char* parameter = nullptr;
    double normalized = 0.0;
};

const std::vector<Product>& Products()
{
    static const std::vector<Product> products = {
        {"Brovask", Y_BROVASK_VST2, Y_BROVASK_VST3},
        {"Cadrune", Y_CADRUNE_VST2, Y_CADRUNE_VST3, Channels::Stereo},
        {"Dranvik", Y_DRANVIK_VST2, Y_DRANVIK_VST3},
        {"Gorveth", Y_GORVETH_VST2, Y_GORVETH_VST3},
        {"Halvorn", Y_HALVORN_VST2, Y_HALVORN_VST3},
        {"Istrevo", Y_ISTREVO_VST2, Y_ISTREVO_VST3},
        {"Kelvora", Y_KELVORA_VST2, Y_KELVORA_VST3},
        {"Lorvish", Y_LORVISH_VST2, Y_LORVISH_VST3, Channels::FirstPair},
        {"Nustrel", Y_NUSTREL_VST2, Y_NUSTREL_VST3},
        {"Orvaine", Y_ORVAINE_VST2, Y_ORVAINE_VST3},
        {"Pennick", Y_PENNICK_VST2, Y_PENNICK_VST3},
        {"Quindle", Y_QUINDLE_VST2, Y_QUINDLE_VST3},
        {"Sulvane", Y_SULVANE_VST2, Y_SULVANE_VST3},
        // The oscillator's tone is the same on every channel until a width
        // spreads the channels' pitches (+6 semitones here).
        {"Tessari", Y_TESSARI_VST2, Y_TESSARI_VST3, Channels::Every, "Width", 0.75},
        {"Wibbock", Y_WIBBOCK_VST2, Y_WIBBOCK_VST3},
        {"Xandril", Y_XANDRIL_VST2, Y_XANDRIL_VST3},
        {"Zentrel", Y_ZENTREL_VST2, Y_ZENTREL_VST3},
    };
    return products;
}

// One instance through one interface; null with a failure when it cannot
// be made.
std::unique_ptr<YHostPlugin> Open(const Product& product, bool vst3)
{
    std::string error;
    auto plugin = YOpenHostedPlugin(product.vst2, product.vst3, vst3, error);
    if (plugin == nullptr)
        ADD_FAILURE() << error;
    return plugin;
}

// The channel mode the plug-in's state names; the mode is set to mode
// first when mode is not empty.
std::string ChannelMode(YHostPlugin& plugin, const char* mode = nullptr)
{
    std::string error, now;
    if (mode != nullptr && !YHostSetChannelMode(plugin, mode, error))
        ADD_FAILURE() << error;
    if (!YHostChannelMode(plugin, now, error))
        ADD_FAILURE() << error;
    return now;
}

// The number of leading samples before out repeats in exactly (the
// plug-in's latency), or -1 when it does not.
int DelayOfCopy(const std::vector<float>& out, const std::vector<float>& in)
{
    int delay = 0;
    while (delay < static_cast<int>(out.size()) / 2 && out[delay] == 0.0f)
        ++delay;
    for (size_t i = static_cast<size_t>(delay); i < out.size(); ++i)
        if (out[i] != in[i - static_cast<size_t>(delay)])
            return -1;
    return delay;
}

// Eight different signals: a tone of its own on each channel with a little
// noise, loud enough for the dynamics effects to act.
Signal Input(int channels)
{
    std::mt19937 generator(23);
    std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
    Signal s(static_cast<size_t>(channels), std::vector<float>(kFrames));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < kFrames; ++i)
            s[c][i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * (180.0 + 97.0 * c) * i / kRate)) +
                      noise(generator);
    return s;
}

// The plug-in's output for in, in blocks of kBlock; empty with a failure
// when a call fails. The output buffers hold NaNs before each call, so a
// channel the plug-in leaves unwritten is not finite.
Signal Render(YHostPlugin& plugin, const Signal& in)
{
    std::string error;
    const int channels = static_cast<int>(in.size());
    Signal source = in, out(in.size(), std::vector<float>(kFrames, std::numeric_limits<float>::quiet_NaN()));
    std::vector<float*> ins(in.size()), outs(in.size());
    const std::vector<YHostMidiEvent> events;
    std::vector<YHostMidiEvent> midiOut;
    for (int start = 0; start < kFrames; start += kBlock) {
        for (int c = 0; c < channels; ++c) {
            ins[c] = source[c].data() + start;
            outs[c] = out[c].data() + start;
        }
        if (!plugin.Process(ins.data(), outs.data(), kBlock, events, midiOut, error)) {
            ADD_FAILURE() << error;
            return {};
        }
    }
    return out;
}

double Rms(const std::vector<float>& x)
{
    double sum = 0.0;
    for (float v : x)
        sum += double(v) * v;
    return std::sqrt(sum / static_cast<double>(x.size()));
}

double LargestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    double largest = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::fabs(double(a[i]) - b[i]));
    return largest;
}

struct Case {
    size_t product;
    bool vst3;
};

std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return std::string(Products()[info.param.product].name) + (info.param.vst3 ? "_VST3" : "_VST2");
}

// Every product, or those with surround pins only.
std::vector<Case> Cases(bool surroundOnly = false)
{
    std::vector<Case> cases;
    for (size_t p = 0; p < Products().size(); ++p)
        for (bool vst3 : {false, true})
            if (!surroundOnly || Products()[p].channels != Channels::Stereo)
                cases.push_back({p, vst3});
    return cases;
}

class HostPathSurround : public testing::TestWithParam<Case>
{
protected:
    const Product& product = Products()[GetParam().product];
    const bool vst3 = GetParam().vst3;
    const char* const interfaceName = vst3 ? "VST 3" : "VST 2.4";

    // Eight different signals in and the output, through a new instance with
    // the surround configuration on, in the channel mode (and at the
    // product's setting); every output sample is written and finite.
    void RenderSurround(const char* mode, Signal& in, Signal& out)
    {
        YHostPathSetSurround(true);
        auto plugin = Open(product, vst3);
        ASSERT_NE(plugin, nullptr);
        std::string error;
        ASSERT_TRUE(plugin->SetChannels(kSurroundChannels, error)) << interfaceName << ": " << error;
        ASSERT_EQ(plugin->InputChannels(), kSurroundChannels);
        ASSERT_EQ(plugin->OutputChannels(), kSurroundChannels);
        ASSERT_TRUE(plugin->Prepare(kRate, kBlock, error)) << error;
        ASSERT_EQ(ChannelMode(*plugin, mode), mode) << interfaceName;
        if (product.parameter != nullptr) {
            std::vector<YHostParameter> parameters;
            ASSERT_TRUE(plugin->Parameters(parameters, error)) << error;
            auto named = std::find_if(parameters.begin(), parameters.end(),
                                      [&](const YHostParameter& p) { return p.name == product.parameter; });
            ASSERT_NE(named, parameters.end()) << "no parameter " << product.parameter;
            ASSERT_TRUE(plugin->SetParameter(named->index, product.normalized, error)) << error;
        }
        ASSERT_TRUE(plugin->Start(error)) << error;
        in = Input(kSurroundChannels);
        out = Render(*plugin, in);
        plugin->Stop();
        ASSERT_EQ(out.size(), in.size());
        for (int c = 0; c < kSurroundChannels; ++c)
            EXPECT_TRUE(std::all_of(out[c].begin(), out[c].end(), [](float v) { return std::isfinite(v); }))
                << interfaceName << ": channel " << c + 1 << " not written or not finite";
    }
};

TEST_P(HostPathSurround, ConfigurationOnProcessesEightChannels)
{
    if (product.channels == Channels::Stereo) {
        YHostPathSetSurround(true);
        auto plugin = Open(product, vst3);
        ASSERT_NE(plugin, nullptr);
        std::string error;
        EXPECT_FALSE(plugin->SetChannels(kSurroundChannels, error)) << interfaceName;
        EXPECT_EQ(plugin->InputChannels(), 2) << interfaceName;
        EXPECT_EQ(plugin->OutputChannels(), 2) << interfaceName;
        EXPECT_EQ(ChannelMode(*plugin, "Surround"), "Left + Right") << interfaceName;
        return;
    }
    Signal in, out;
    RenderSurround("Surround", in, out);
    if (HasFatalFailure())
        return;
    if (product.channels == Channels::FirstPair) {
        EXPECT_GT(std::max(LargestDifference(out[0], in[0]), LargestDifference(out[1], in[1])), 1e-3)
            << interfaceName << ": the pair passed through";
        for (int c = 2; c < kSurroundChannels; ++c)
            EXPECT_EQ(LargestDifference(out[c], in[c]), 0.0) << interfaceName << ": channel " << c + 1 << " changed";
        return;
    }
    // The first channel tells whether the effect changes this signal at its
    // settings; every further channel must then be changed as well.
    const bool changes = LargestDifference(out[0], in[0]) > 1e-3;
    for (int c = 2; c < kSurroundChannels; ++c) {
        EXPECT_GT(Rms(out[c]), 1e-3) << interfaceName << ": channel " << c + 1 << " is silent";
        EXPECT_GT(LargestDifference(out[c], out[0]), 1e-3)
            << interfaceName << ": channel " << c + 1 << " copies the first";
        if (changes) {
            EXPECT_GT(LargestDifference(out[c], in[c]), 1e-3)
                << interfaceName << ": channel " << c + 1 << " passed through unprocessed";
        }
    }
}

// On surround pins a stereo mode processes the first pair; the other
// channels pass through, delayed as the processed pair is.
class HostPathSurroundPins : public HostPathSurround
{
};

TEST_P(HostPathSurroundPins, AStereoModePassesTheOtherChannelsThrough)
{
    Signal in, out;
    RenderSurround("Left + Right", in, out);
    if (HasFatalFailure())
        return;
    const int delay = DelayOfCopy(out[2], in[2]);
    EXPECT_GE(delay, 0) << interfaceName << ": channel 3 is not its input";
    for (int c = 3; c < kSurroundChannels; ++c)
        EXPECT_EQ(DelayOfCopy(out[c], in[c]), delay) << interfaceName << ": channel " << c + 1;
}

TEST_P(HostPathSurround, ConfigurationOffStaysStereo)
{
    YHostPathSetSurround(false);
    auto plugin = Open(product, vst3);
    ASSERT_NE(plugin, nullptr);
    std::string error;
    EXPECT_EQ(plugin->InputChannels(), 2) << interfaceName;
    EXPECT_EQ(plugin->OutputChannels(), 2) << interfaceName;
    EXPECT_FALSE(plugin->SetChannels(kSurroundChannels, error)) << interfaceName;
    // A stored surround mode falls back to the stereo one.
    EXPECT_EQ(ChannelMode(*plugin, "Surround"), "Left + Right") << interfaceName;
}

INSTANTIATE_TEST_SUITE_P(Products, HostPathSurround, testing::ValuesIn(Cases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Products, HostPathSurroundPins, testing::ValuesIn(Cases(true)), CaseName);

} // namespace HostPathSurround
