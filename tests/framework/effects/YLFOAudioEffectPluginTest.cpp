// The frame of the LFO effects: descriptors and shape parameter, rate and
// increment, the rate's enabled flag with synchronisation, the phase
// advance of Skip, and the storage of the shape with its older keys.
#include "framework/effects/YLFOAudioEffectPlugin.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YPluginCallRecord.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <thread>
#include <vector>

namespace {

class TestLFO : public YLFOAudioEffectPlugin
{
public:
    enum { Rate, Sync, Count = Sync + SyncDescriptorCount };

    TestLFO()
        : YLFOAudioEffectPlugin("shape")
    {
        descriptors[Rate].Assign("Rate", "Rate", "", -2, 1.3, std::log10(0.5));
        BindLFO(descriptors, Count, Rate);
    }
    int32_t SetFormat(int32_t channels, int32_t rate) override
    {
        channelCount = channels;
        sampleRate = rate;
        return 0;
    }
    void Update() override
    {
        ++updates;
        UpdateLFO(descriptors[Rate].real.value);
    }

    YParameterDescriptor descriptors[Count];
    int updates = 0;
};

std::vector<int32_t> calls;
intptr_t RecordingHost(YPlugin*, int32_t operation, YPluginCallRecord*)
{
    calls.push_back(operation);
    return 0;
}

TEST(YLFOAudioEffectPlugin, PublishesItsDescriptorsAndTheShape)
{
    TestLFO e;
    EXPECT_EQ(e.GetInfo().ParameterCount(), TestLFO::Count);
    ASSERT_EQ(e.GetInfo().SpecialParameterCount(), 1);
    const YSpecialParameterDescriptor* shape = e.GetInfo().SpecialParameter(0);
    EXPECT_EQ(shape->kind, YSpecialParameterDescriptor::SignalGenerator);
    EXPECT_EQ(shape->values[0], reinterpret_cast<intptr_t>(&e.Generator()));
    EXPECT_EQ(e.descriptors[TestLFO::Sync].type, YParameterType::Group);
    EXPECT_EQ(e.descriptors[TestLFO::Sync + 1].enumeration.value, 9);
}

TEST(YLFOAudioEffectPlugin, IncrementSkipAndTheRateFlag)
{
    TestLFO e;
    calls.clear();
    e.SetHost(nullptr, &RecordingHost);
    e.SetFormat(2, 48000);
    e.Update();
    EXPECT_DOUBLE_EQ(e.Increment(), 0.5 / 48000);
    e.Skip(48000 * 3 + 24000);  // 1.75 cycles
    EXPECT_NEAR(e.Phase(), 0.75, 1e-9);
    EXPECT_TRUE(calls.empty());

    const uint32_t enabled = 0x400;
    EXPECT_NE(e.descriptors[TestLFO::Rate].flags & enabled, 0u);
    e.HostSync().SetEnabled(true);
    e.Update();
    EXPECT_EQ(e.descriptors[TestLFO::Rate].flags & enabled, 0u);
    // The option the parameter panel draws the control by follows.
    EXPECT_EQ(e.descriptors[TestLFO::Rate].options & YParameterOption::Enabled, 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], YPluginHostCall::Call2);
    e.Update();  // unchanged: the host is not told again
    EXPECT_EQ(calls.size(), 1u);
    e.HostSync().SetEnabled(false);
    e.Update();
    EXPECT_NE(e.descriptors[TestLFO::Rate].flags & enabled, 0u);
    EXPECT_NE(e.descriptors[TestLFO::Rate].options & YParameterOption::Enabled, 0);
    EXPECT_EQ(calls.size(), 2u);
}

TEST(YLFOAudioEffectPlugin, ShapeRoundTripsThroughItsChild)
{
    TestLFO a;
    a.Generator().shape = 2;
    a.Generator().envelopeDepth = 0.6;
    a.Generator().Render();
    YXmlItem item("settings");
    a.StoreParameters(item);
    ASSERT_NE(item.FindSubItem("shape"), nullptr);
    TestLFO b;
    b.LoadParameters(item);
    EXPECT_EQ(b.Generator().shape, 2);
    EXPECT_DOUBLE_EQ(b.Generator().envelopeDepth, 0.6);
    EXPECT_EQ(b.updates, 1);  // the descriptors' loader's own; no legacy keys
}

TEST(YLFOAudioEffectPlugin, OlderStatesKeepTheShapeAsANumberAndOldLengthKeys)
{
    TestLFO e;
    e.SetFormat(1, 44100);
    e.Generator().envelopeDepth = 1;
    YXmlItem item("settings");
    item.SetAttribute("shape", "3");
    item.SetAttribute("parametersynclength", "5");
    e.LoadParameters(item);
    EXPECT_EQ(e.Generator().shape, 3);
    EXPECT_EQ(e.Generator().envelopeDepth, 0);
    EXPECT_EQ(e.descriptors[TestLFO::Sync + 1].enumeration.value, 9);
    EXPECT_EQ(e.updates, 2);  // the descriptors' loader's, then the legacy keys'

    // Without the attribute the basic waveform stays.
    TestLFO f;
    f.Generator().shape = 4;
    YXmlItem empty("settings");
    f.LoadParameters(empty);
    EXPECT_EQ(f.Generator().shape, 4);
}

TEST(YLFOAudioEffectPlugin, TheShapeIsChangedUnderTheEffectLock)
{
    // While another thread holds the effect lock (a block in Process), the
    // generator's lock, which its editor takes, is not free.
    auto heldElsewhere = [](YSynchronizer& lock, YSynchronizer& probe) {
        std::promise<void> held, release;
        std::thread block([&] {
            lock.Acquire(YSynchronizer::Infinite);
            held.set_value();
            release.get_future().wait();
            lock.Release();
        });
        held.get_future().wait();
        const int32_t answer = probe.Acquire(0);
        if (answer == 0)
            probe.Release();
        release.set_value();
        block.join();
        return answer != 0;
    };
    TestLFO e;
    EXPECT_TRUE(heldElsewhere(e.OwnLock(), e.Generator().Lock()));
    // The adapter's processing lock, once the effect is pointed at it.
    YLock processing;
    e.SetLockPointer(&processing);
    EXPECT_TRUE(heldElsewhere(processing, e.Generator().Lock()));
    EXPECT_FALSE(heldElsewhere(e.OwnLock(), e.Generator().Lock()));
}

}  // namespace
