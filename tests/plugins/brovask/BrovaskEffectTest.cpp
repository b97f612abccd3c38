/*
 * Drives the effect without a window and checks its audio output, the routing of channels to meter
 * items, the moment parameters take effect, and stored state. Block supplies input that differs
 * per channel, and RecordingItem logs what the meters pass on. Metering needs a format, adopted
 * items and then Attach; the tests step through that order and check what happens when a step has
 * not been taken yet.
 */
#include "plugins/brovask/BrovaskAudioEffectPlugin.h"
#include "tests/plugins/YPluginTextSupport.h"
#include "plugins/brovask/YLoudnessMeterITU1770.h"

#include "framework/io/YXmlItem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Records which item channel got which host channel's block (the blocks
// carry their host channel number as their value).
class RecordingItem : public YMeterItem
{
public:
    void Reset() override {}
    void SetSampleRate(double r) override { rate = r; }
    void SetChannelCount(int32_t n) override { shown = n; }
    void Clear() override { ++clears; }
    // The level is dropped; only the item channel and the frame count are kept for the Skip check.
    void AddLevel(int32_t c, double, int32_t frames) override { skipped.push_back({c, frames}); }
    // The first sample identifies the host channel: Block adds a sine that is zero at frame 0, so
    // x[0] is exactly the channel number and the cast loses nothing.
    void ProcessSamples(int32_t c, const float* x, int32_t) override { fed.push_back({c, static_cast<int>(x[0])}); }
    void UpdateDisplay() override { ++updates; }

    std::vector<std::pair<int, int>> fed, skipped;
    double rate = 0;
    // The -1 cannot be mistaken for a channel count, so it shows that SetChannelCount has not been
    // called.
    int shown = -1, clears = 0, updates = 0;
};

struct Block
{
    // The output copies the input while that is still all zeros, so an output equal to the input
    // can only come from Process.
    explicit Block(int channels, int frames) : in(channels, std::vector<float>(frames)), out(in)
    {
        for (int c = 0; c < channels; ++c) {
            for (int i = 0; i < frames; ++i)
                in[c][i] = static_cast<float>(c) + 0.25f * static_cast<float>(std::sin(0.01 * i * (c + 1)));
            // The pointers refer to this object's own vectors, which are never resized afterwards.
            // A copied Block would still point into the one it was copied from.
            ins.push_back(in[c].data());
            outs.push_back(out[c].data());
        }
    }
    std::vector<std::vector<float>> in, out;
    std::vector<float*> ins, outs;
};

}  // namespace

TEST(Brovask, OutputEqualsInputWithMetersOnOrOff)
{
    auto e = std::make_unique<BrovaskAudioEffectPlugin>();
    e->SetFormat(2, 44100);
    Block b(2, 777);
    e->Process(nullptr, b.ins.data(), b.outs.data(), 777);
    EXPECT_EQ(b.out, b.in);
    YLoudnessMeterITU1770 loudness;
    RecordingItem peak;
    e->meters.Adopt(0, &peak);
    e->meters.Adopt(1, &loudness);
    e->meters.Attach([] {});
    Block c(2, 500);
    e->Process(nullptr, c.ins.data(), c.outs.data(), 500);
    EXPECT_EQ(c.out, c.in);
    // Counts the second channel's frames. The 777 frames played before the meter was adopted and
    // attached are not among them.
    EXPECT_EQ(loudness.integratedCount[1], 500);
    // In place as well.
    Block d(2, 300);
    const auto copy = d.in;
    e->Process(nullptr, d.ins.data(), d.ins.data(), 300);
    EXPECT_EQ(d.in, copy);
    // Both items are locals of this test, so the meters may only forget them here, not delete
    // them.
    e->DestroyEditor(nullptr);
    EXPECT_FALSE(e->meters.IsAttached());
    EXPECT_EQ(e->meters.item[1], nullptr);
}

TEST(Brovask, ShownChannelRangeReachesTheMeters)
{
    auto e = std::make_unique<BrovaskAudioEffectPlugin>();
    e->SetFormat(10, 48000);
    RecordingItem a, b;
    e->meters.Adopt(0, &a);
    e->meters.Adopt(1, &b);
    EXPECT_EQ(a.shown, 8);
    EXPECT_EQ(a.rate, 48000.0);
    // With ten channels and eight shown, 2 is the highest first channel that still fills all
    // eight: item channel k gets host channel k + 2, and 7 gets 9.
    e->meters.SetFirstShownChannel(2);
    // Not attached: nothing is metered.
    Block blk(10, 64);
    e->Process(nullptr, blk.ins.data(), blk.outs.data(), 64);
    EXPECT_TRUE(a.fed.empty());
    int dirty = 0;
    e->meters.Attach([&] { ++dirty; });
    e->Process(nullptr, blk.ins.data(), blk.outs.data(), 64);
    ASSERT_EQ(a.fed.size(), 8u);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(a.fed[k], std::make_pair(k, k + 2));
    EXPECT_EQ(b.fed, a.fed);
    // Skipped frames arrive as AddLevel calls, one for each shown channel, with the frame count in
    // place of samples.
    e->Skip(100);
    ASSERT_EQ(b.skipped.size(), 8u);
    EXPECT_EQ(b.skipped[7], std::make_pair(7, 100));
    e->ProcessUpdate();
    EXPECT_EQ(a.updates, 1);
    // The callback given to Attach ran once, for the one ProcessUpdate; processing and skipping
    // audio did not trigger it.
    EXPECT_EQ(dirty, 1);
    // Fewer channels pull the first shown channel back.
    e->SetFormat(9, 48000);
    // Nine channels with eight shown allow a first channel of at most 9 - 8 = 1, so 2 is pulled
    // back to 1. With four channels it falls to 0 and only four are shown.
    EXPECT_EQ(e->meters.FirstShownChannel(), 1);
    EXPECT_EQ(a.clears, 1);
    e->SetFormat(4, 48000);
    EXPECT_EQ(e->meters.FirstShownChannel(), 0);
    EXPECT_EQ(e->meters.ShownChannelCount(), 4);
}

TEST(Brovask, ParametersReachTheAnalyserOnlyAfterTheFormat)
{
    auto e = std::make_unique<BrovaskAudioEffectPlugin>();
    e->Descriptor(BrovaskAudioEffectPlugin::Average).real.value = 0.5;
    e->OnParameterChanged(BrovaskAudioEffectPlugin::Average);
    // The descriptor already holds 0.5, but without a format the analyser keeps its initial 0.1.
    // SetFormat below hands the waiting value over, and later changes arrive at once.
    EXPECT_EQ(e->analyzer.settings.averageLength, 0.1);
    Block b(2, 16);
    e->Process(nullptr, b.ins.data(), b.outs.data(), 16);  // no channels yet: nothing copied
    EXPECT_EQ(b.out[0], std::vector<float>(16, 0.0f));
    e->SetFormat(2, 44100);
    EXPECT_EQ(e->analyzer.settings.averageLength, 0.5);
    e->Descriptor(BrovaskAudioEffectPlugin::Smooth).real.value = 0.05;
    e->OnParameterChanged(BrovaskAudioEffectPlugin::Smooth);
    EXPECT_EQ(e->analyzer.settings.smoothness, 0.05);
}

TEST(Brovask, AverageChangeRestartsTheAnalysisSmoothnessDoesNot)
{
    auto e = std::make_unique<BrovaskAudioEffectPlugin>();
    e->analyzer.settings.enabled = true;
    e->SetFormat(2, 44100);
    YObject editor;
    // The analyser gets a plain YObject as its editor, so analysis can run here with no real
    // graph.
    e->analyzer.SetGraphEditor(&editor);
    Block b(2, 300);
    e->Process(nullptr, b.ins.data(), b.outs.data(), 300);
    const int filled = e->analyzer.channel1.levels[0].filled;
    // Without this guard the comparisons could pass with nothing analysed, since 0 would equal 0
    // in both.
    ASSERT_GT(filled, 0);
    e->Descriptor(BrovaskAudioEffectPlugin::Smooth).real.value = 0.1;
    e->OnParameterChanged(BrovaskAudioEffectPlugin::Smooth);
    EXPECT_EQ(e->analyzer.channel1.levels[0].filled, filled);
    e->Descriptor(BrovaskAudioEffectPlugin::Average).real.value = 0.3;
    e->OnParameterChanged(BrovaskAudioEffectPlugin::Average);
    EXPECT_EQ(e->analyzer.channel1.levels[0].filled, 0);
}

TEST(Brovask, StateKeepsParametersAndAnalyserSettings)
{
    auto a = std::make_unique<BrovaskAudioEffectPlugin>();
    a->SetFormat(2, 44100);
    a->Descriptor(BrovaskAudioEffectPlugin::Average).real.value = 0.25;
    a->OnParameterChanged(BrovaskAudioEffectPlugin::Average);
    YXmlItem stored("state");
    a->StoreParameters(stored);
    // The value is stored twice, as the parameter and as the analyser's own setting. 0.25 is exact
    // in binary, so it can be compared without a tolerance.
    EXPECT_EQ(std::stod(YNarrowText(stored.GetAttribute("parameteraverage"))), 0.25);
    EXPECT_EQ(std::stod(YNarrowText(stored.GetAttribute("AverageLength"))), 0.25);
    auto b = std::make_unique<BrovaskAudioEffectPlugin>();
    b->LoadParameters(stored);
    EXPECT_EQ(b->Descriptor(BrovaskAudioEffectPlugin::Average).real.value, 0.25);
    // This effect never gets a format, yet its analyser has the value: loading does not wait for
    // SetFormat as a parameter change does.
    EXPECT_EQ(b->analyzer.settings.averageLength, 0.25);
    YXmlItem again("state");
    b->StoreParameters(again);
    // Comparing the texts shows that a second store writes the same characters, so repeated saving
    // does not let the values drift.
    EXPECT_EQ(YNarrowText(again.GetAttribute("parameteraverage")), YNarrowText(stored.GetAttribute("parameteraverage")));
    EXPECT_EQ(YNarrowText(again.GetAttribute("AverageLength")), YNarrowText(stored.GetAttribute("AverageLength")));
}
