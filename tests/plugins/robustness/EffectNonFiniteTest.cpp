// Every deliverable fed NaN and infinite samples inside a tone: the output
// stays finite, and once the input is finite again the effect plays the tone
// as a run that never saw them.
#include "plugins/brovask/BrovaskDeliverable.h"
#include "plugins/cadrune/CadruneDeliverable.h"
#include "plugins/dranvik/DranvikDeliverable.h"
#include "plugins/gorveth/GorvethDeliverable.h"
#include "plugins/halvorn/HalvornDeliverable.h"
#include "plugins/istrevo/IstrevoDeliverable.h"
#include "plugins/kelvora/KelvoraDeliverable.h"
#include "plugins/lorvish/LorvishDeliverable.h"
#include "plugins/nustrel/NustrelDeliverable.h"
#include "plugins/orvaine/OrvaineDeliverable.h"
#include "plugins/pennick/PennickDeliverable.h"
#include "plugins/quindle/QuindleDeliverable.h"
#include "plugins/sulvane/SulvaneDeliverable.h"
#include "plugins/tessari/TessariDeliverable.h"
#include "plugins/wibbock/WibbockDeliverable.h"
#include "plugins/xandril/XandrilDeliverable.h"
#include "plugins/zentrel/ZentrelDeliverable.h"

#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginCallRecord.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "tests/plugins/YPluginTextSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Signal = std::vector<std::vector<float>>;

// The identifier is compared with each parameter's narrowed identifier text, and the value is
// written as it stands into the descriptor's real value, so it is in the parameter's own units.
struct Setting {
    const char* identifier;
    double value;
};

struct Product {
    const char* name;
    YPluginEntryFunction entry;
    std::vector<Setting> settings;  // beside the defaults, to reach more of the DSP
    YAudioPlugin* (*create)();      // the plug-in object hosts load
};

// The table is built on the first call and lives until the program ends, so fixtures may keep
// references into it. Both suites use the row index as their parameter, and the names become parts
// of test names, so they must be unique and hold only letters, digits or underscores.
const std::vector<Product>& Products()
{
    static const std::vector<Product> products = {
        {"Quindle", &QuindleAudioEffectPluginInterface, {}, &Quindle::YCreatePluginObject},
        {"Tessari", &TessariAudioEffectPluginInterface, {}, &Tessari::YCreatePluginObject},
        {"Brovask", &BrovaskAudioEffectPluginInterface, {}, &Brovask::YCreatePluginObject},
        {"Orvaine", &OrvaineAudioEffectPluginInterface, {}, &Orvaine::YCreatePluginObject},
        {"Kelvora", &KelvoraAudioEffectPluginInterface, {{"threshold", 0.1}}, &Kelvora::YCreatePluginObject},
        {"Dranvik", &DranvikAudioEffectPluginInterface, {}, &Dranvik::YCreatePluginObject},
        {"Sulvane", &SulvaneAudioEffectPluginInterface, {}, &Sulvane::YCreatePluginObject},
        {"Halvorn", &HalvornAudioEffectPluginInterface, {}, &Halvorn::YCreatePluginObject},
        {"Pennick", &PennickAudioEffectPluginInterface, {}, &Pennick::YCreatePluginObject},
        {"Zentrel", &ZentrelAudioEffectPluginInterface, {}, &Zentrel::YCreatePluginObject},
        {"Lorvish", &LorvishAudioEffectPluginInterface, {}, &Lorvish::YCreatePluginObject},
        // The band filter on: a high pass above its default.
        {"Cadrune", &CadruneAudioEffectPluginInterface, {{"highpassfrequency", 2.3}}, &Cadrune::YCreatePluginObject},
        {"Wibbock", &WibbockAudioEffectPluginInterface, {}, &Wibbock::YCreatePluginObject},
        {"Nustrel", &NustrelAudioEffectPluginInterface, {}, &Nustrel::YCreatePluginObject},
        {"Gorveth", &GorvethAudioEffectPluginInterface, {}, &Gorveth::YCreatePluginObject},
        {"Xandril", &XandrilAudioEffectPluginInterface, {}, &Xandril::YCreatePluginObject},
        {"Istrevo", &IstrevoAudioEffectPluginInterface, {}, &Istrevo::YCreatePluginObject},
    };
    return products;
}

constexpr int32_t kChannels = 2;
constexpr double kTone = 440.0;
constexpr double kAmplitude = 0.25;
constexpr double kSeconds = 0.25;    // the tone before the last quarter
constexpr double kSettle = 0.05;     // for delay lines and filters to pass the gap
constexpr double kMeasured = 0.05;   // the stretch whose level is compared
// With the kind chosen by k % 3 and the channel by k % 2, sixteen give six NaN, five positive and
// five negative infinities, eight samples to a channel, and each channel meets all three kinds.
constexpr int32_t kBadSamples = 16;

// An effect made and driven through its entry function.
class Driven
{
public:
    // The order matters: the object must exist before any other call, and the format is set before
    // the settings are applied, so the effect is complete when the constructor returns.
    Driven(const Product& product, int32_t rate) : entry(product.entry)
    {
        effect = reinterpret_cast<YPlugin*>(entry(nullptr, YPluginOperation::GetObject, nullptr));
        Call(YPluginOperation::SetFormat, kChannels, rate);
        YPluginInfo& info = effect->GetInfo();
        for (const Setting& s : product.settings)
            for (int32_t i = 0; i < info.parameterCount; ++i)
                if (YParameterDescriptor* d = info.Parameter(i); d != nullptr && YNarrowText(d->identifier) == s.identifier) {
                    // The value goes into the descriptor first, since the ParameterChanged call
                    // that follows carries only the parameter's index. Pending updates are then
                    // processed before the next setting or the first block.
                    d->real.value = s.value;
                    Call(YPluginOperation::ParameterChanged, i);
                    effect->ProcessPendingUpdate();
                }
    }
    // The effect is given back through the same entry that made it. Copying is deleted below
    // because two owners would each send Delete for one effect.
    ~Driven() { entry(effect, YPluginOperation::Delete, nullptr); }
    Driven(const Driven&) = delete;
    Driven& operator=(const Driven&) = delete;

    // Packs up to four plain values into a call record, with pointers passed as integers. The
    // record lives on the stack, so it is valid only while the entry runs.
    intptr_t Call(int32_t operation, intptr_t v1 = 0, intptr_t v2 = 0, intptr_t v3 = 0, intptr_t v4 = 0)
    {
        YPluginCallRecord record(YPluginCallRecord::Plain, v1, YPluginCallRecord::Plain, v2, YPluginCallRecord::Plain,
                                 v3, YPluginCallRecord::Plain, v4);
        return entry(effect, operation, &record);
    }
    // Guarded: through the entry, as the plug-in object calls it. Not
    // guarded: straight into the effect's Process, so only its own states'
    // recovery stands between a bad sample and the output.
    Signal Run(Signal in, int32_t block, bool guarded = true)
    {
        // Copying the input gives the output its shape. The input itself is taken by value because
        // the effect gets writable pointers to it, and the caller's signal must stay as it was for
        // later use.
        Signal out = in;
        const int32_t frames = static_cast<int32_t>(in[0].size());
        for (int32_t start = 0; start < frames; start += block) {
            // The last block may be shorter than the rest: 19531 frames in blocks of 4096 make
            // four full blocks and one of 3147.
            const int32_t n = std::min(block, frames - start);
            float* ins[kChannels];
            float* outs[kChannels];
            for (int32_t c = 0; c < kChannels; ++c) {
                ins[c] = in[c].data() + start;
                outs[c] = out[c].data() + start;
            }
            if (guarded)
                Call(YPluginOperation::Process, 0, reinterpret_cast<intptr_t>(ins), reinterpret_cast<intptr_t>(outs),
                     n);
            else
                static_cast<YAudioEffectPlugin*>(effect)->Process(nullptr, ins, outs, n);
            // Pending updates are processed after each block on the same thread, on both paths, so
            // the guarded and unguarded runs differ only in how Process is reached.
            effect->ProcessPendingUpdate();
        }
        return out;
    }
    int32_t Latency() { return static_cast<int32_t>(Call(YPluginOperation::GetLatency)); }

private:
    YPluginEntryFunction entry;
    YPlugin* effect = nullptr;
};

// The phase comes from the frame index alone, so equal arguments give equal signals. The second
// channel is one radian ahead, which keeps the two channels different for effects that combine or
// compare them.
Signal Tone(int32_t frames, int32_t rate)
{
    Signal s(kChannels, std::vector<float>(static_cast<size_t>(frames)));
    for (int32_t c = 0; c < kChannels; ++c)
        for (int32_t i = 0; i < frames; ++i)
            s[c][i] = static_cast<float>(kAmplitude * std::sin(2.0 * std::numbers::pi * kTone * i / rate + c));
    return s;
}

// Cycles through NaN, plus infinity and minus infinity. k must not be negative, or the remainder
// would index before the array.
float Bad(int32_t k)
{
    const float values[3] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()};
    return values[k % 3];
}

// Searches channel by channel, so the result is the first bad frame of the first channel that has
// one, not always the earliest in time. It returns -1 if there is none, also when from lies past
// the end.
int32_t FirstNonFinite(const Signal& s, int32_t from = 0)
{
    for (const auto& channel : s)
        for (size_t i = static_cast<size_t>(from); i < channel.size(); ++i)
            if (!std::isfinite(channel[i]))
                return static_cast<int32_t>(i);
    return -1;
}

// One level for all channels together, from the given frame to the end. An empty stretch gives 0,
// and a NaN in the stretch makes the result NaN, which then fails the level comparisons.
double Rms(const Signal& s, int32_t from)
{
    double sum = 0.0;
    int64_t n = 0;
    for (const auto& channel : s)
        for (size_t i = static_cast<size_t>(from); i < channel.size(); ++i, ++n)
            sum += static_cast<double>(channel[i]) * channel[i];
    return n > 0 ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

struct Case {
    size_t product;
    int32_t rate;
    int32_t block;
};

// Builds names such as Kelvora_44100_4096. Rate and block are both needed to keep the names of one
// product apart.
std::string CaseName(const testing::TestParamInfo<Case>& info)
{
    return std::string(Products()[info.param.product].name) + "_" + std::to_string(info.param.rate) + "_" +
           std::to_string(info.param.block);
}

// 17 products, three rates and two block sizes make 102 cases for each test. A block of one frame
// and one of 4096 exercise per-block work at very different intervals.
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (size_t p = 0; p < Products().size(); ++p)
        for (int32_t rate : {8000, 44100, 384000})
            for (int32_t block : {1, 4096})
                cases.push_back({p, rate, block});
    return cases;
}

class EffectNonFinite : public testing::TestWithParam<Case>
{
protected:
    const Product& product = Products()[GetParam().product];
    const int32_t rate = GetParam().rate;
    const int32_t block = GetParam().block;
    // Frames after the input turns finite again: a block, the effect's
    // latency, a short gap, then the measured stretch.
    int32_t TailFrames()
    {
        // A throwaway effect is asked, because the latency is read with this rate and the
        // product's settings in place. A negative answer counts as 0. At 44100 with blocks of 4096
        // and no latency the tail is 4096 + 4410 = 8506 frames.
        Driven probe(product, rate);
        return block + std::max<int32_t>(static_cast<int32_t>(probe.Latency()), 0) +
               static_cast<int32_t>((kSettle + kMeasured) * rate);
    }
    // Poisoned through one effect, clean through another: the first output
    // finite everywhere, and from a block (plus latency and a short gap)
    // after finiteFrom on at the level of the second.
    // Unguarded, the output may be anything until then, but no later.
    void Expect(const Signal& clean, const Signal& poisoned, int32_t finiteFrom, const char* what,
                bool guarded = true)
    {
        // Two separate instances with the same settings, so nothing the bad samples leave behind
        // can reach the reference. The reference runs guarded even when the tested one does not.
        Driven reference(product, rate), tested(product, rate);
        const Signal expected = reference.Run(clean, block);
        const Signal got = tested.Run(poisoned, block, guarded);
        ASSERT_EQ(FirstNonFinite(expected), -1) << what << ": the clean run";
        // With 44100, blocks of 4096, no latency and a last bad sample at 7923, this is 7924 +
        // 4096 + 2205 = 14225 of 19531 frames.
        const int32_t from = finiteFrom + block + std::max<int32_t>(static_cast<int32_t>(tested.Latency()), 0) +
                             static_cast<int32_t>(kSettle * rate);
        // Without this check an empty stretch would give level 0 on both sides and pass as
        // silence.
        ASSERT_LT(from, static_cast<int32_t>(clean[0].size())) << what;
        EXPECT_EQ(FirstNonFinite(got, guarded ? 0 : from), -1) << what;
        const double want = Rms(expected, from);
        const double have = Rms(got, from);
        // A ratio to near silence says little, so a quiet reference only asks for a quiet result.
        // Otherwise the levels must agree within 1 dB: for a reference of 0.177, between about
        // 0.158 and 0.198. The floor of 1e-30 keeps the logarithm finite when the tested output is
        // silent.
        if (want < 1e-4)
            EXPECT_LT(have, 1e-3) << what;
        else
            EXPECT_NEAR(20.0 * std::log10(std::max(have, 1e-30) / want), 0.0, 1.0) << what << ": level after";
    }
};

TEST_P(EffectNonFinite, SixteenBadSamplesInATone)
{
    const int32_t frames = static_cast<int32_t>(kSeconds * rate);
    const Signal clean = Tone(frames + TailFrames(), rate);
    Signal poisoned = clean;
    int32_t last = 0;
    for (int32_t k = 0; k < kBadSamples; ++k) {
        // Spreads the samples over the middle half of the tone. Multiplying before dividing keeps
        // the spacing even: with 2000 frames the positions are 500, 562, 625 and so on up to 1437.
        // They rise with k, so last ends on the final bad one.
        last = frames / 4 + k * (frames / 2) / kBadSamples;
        poisoned[k % kChannels][static_cast<size_t>(last)] = Bad(k);
    }
    Expect(clean, poisoned, last + 1, "16 bad samples");
}

// Past the guard: every recursive state of the effect recovers by itself.
TEST_P(EffectNonFinite, EveryStateRecoversUnguarded)
{
    const int32_t frames = static_cast<int32_t>(kSeconds * rate);
    const Signal clean = Tone(frames + TailFrames(), rate);
    Signal poisoned = clean;
    int32_t last = 0;
    for (int32_t k = 0; k < kBadSamples; ++k) {
        // The same positions and values as in the guarded test, so the path into the effect is the
        // only difference.
        last = frames / 4 + k * (frames / 2) / kBadSamples;
        poisoned[k % kChannels][static_cast<size_t>(last)] = Bad(k);
    }
    Expect(clean, poisoned, last + 1, "unguarded", false);
}

TEST_P(EffectNonFinite, LastQuarterNonFiniteThenTheTone)
{
    const int32_t frames = static_cast<int32_t>(kSeconds * rate);
    // A third of the tone added on top is a quarter of the sum: 11025 / 3 = 3675, out of 14700.
    const int32_t bad = frames / 3;  // the last quarter of frames + bad
    const Signal clean = Tone(frames + bad + TailFrames(), rate);
    Signal poisoned = clean;
    // Here both channels are bad in every frame of the stretch, and adding c gives them different
    // kinds at the same frame. The end is exclusive, so frames + bad is already the first finite
    // frame.
    for (int32_t c = 0; c < kChannels; ++c)
        for (int32_t i = frames; i < frames + bad; ++i)
            poisoned[c][static_cast<size_t>(i)] = Bad(i + c);
    Expect(clean, poisoned, frames + bad, "last quarter");
}

INSTANTIATE_TEST_SUITE_P(AllProducts, EffectNonFinite, testing::ValuesIn(Cases()), CaseName);

// The same through the plug-in object a host loads (its processing path,
// with up-sampling x2 where the product offers it, so the up-sampler's
// filters are guarded too).
class HostedNonFinite : public testing::TestWithParam<size_t>
{
protected:
    static Signal Run(YAudioPlugin& plugin, const Signal& input)
    {
        Signal in = input, out = input;
        constexpr int32_t block = 512;
        const int32_t frames = static_cast<int32_t>(in[0].size());
        for (int32_t start = 0; start < frames; start += block) {
            const int32_t n = std::min(block, frames - start);
            // Only the first two pointers are set and the rest are null, so the input must have at
            // least two channels.
            float* ins[YAudioPlugin::MaxChannels] = {in[0].data() + start, in[1].data() + start};
            float* outs[YAudioPlugin::MaxChannels] = {out[0].data() + start, out[1].data() + start};
            plugin.ProcessAudio(ins, outs, n, true);
        }
        return out;
    }
};

TEST_P(HostedNonFinite, BadSamplesThroughThePluginObject)
{
    const Product& product = Products()[GetParam()];
    auto make = [&] {
        std::unique_ptr<YAudioPlugin> plugin(product.create());
        // Products whose object is not of this type give a null pointer here and run without
        // up-sampling. The factor is set before InitProcessing, so that processing is prepared
        // with it in place.
        if (auto* maker = dynamic_cast<YTarnwellAudioEffectPlugin*>(plugin.get()))
            maker->SetUpsampling(2);
        plugin->InitProcessing();
        return plugin;
    };
    std::unique_ptr<YAudioPlugin> clean = make(), tested = make();
    ASSERT_NE(clean, nullptr);
    constexpr int32_t rate = 44100;  // the object's rate before a host sets one
    const int32_t frames = rate / 2;
    const Signal tone = Tone(frames, rate);
    Signal poisoned = tone;
    // The bad samples lie between frames 2756 and 4211, while the level is compared from 11025 on.
    // That leaves about 0.15 seconds to recover, in place of the latency and block sums used in
    // the other suite.
    for (int32_t k = 0; k < kBadSamples; ++k)
        poisoned[k % kChannels][static_cast<size_t>(frames / 8 + k * 97)] = Bad(k);
    const Signal expected = Run(*clean, tone);
    const Signal got = Run(*tested, poisoned);
    ASSERT_EQ(FirstNonFinite(expected), -1);
    EXPECT_EQ(FirstNonFinite(got), -1);
    const int32_t from = frames / 2;
    // The same limits as in Expect: 1 dB, or plain quietness when the reference is nearly silent.
    const double want = Rms(expected, from), have = Rms(got, from);
    if (want < 1e-4)
        EXPECT_LT(have, 1e-3);
    else
        EXPECT_NEAR(20.0 * std::log10(std::max(have, 1e-30) / want), 0.0, 1.0);
}

// The end of the range is exclusive, so this runs indices 0 to 16. It must be kept equal to the
// number of rows in Products() by hand: a new row is not run here until the number grows, and a
// removed one would leave an index past the end.
INSTANTIATE_TEST_SUITE_P(AllProducts, HostedNonFinite, testing::Range<size_t>(0, 17),
                         [](const testing::TestParamInfo<size_t>& info) {
                             return std::string(Products()[info.param].name);
                         });

}  // namespace
