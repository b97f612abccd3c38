/*
 * Exercises what a plug-in does around its effect: counting and completing channels, delaying the
 * channel that passes by the effect, and routing parameters. The parameter tests add adapters and
 * then call BuildParameterIndex, which orders them and gives each the first of its global indices.
 * From then on a global index leads to one adapter and a local index within it. Adapters in turn
 * report changed displays to the plug-in, which queues them until ProcessEditorRefreshes empties
 * the queue. The last test drives this path from two threads at once.
 */
#include "tests/framework/plugin/YPluginTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace {

// The plug-in counts its pins by the number of names, so their text does not matter here.
void Pins(YAudioPlugin& p, int32_t inputs, int32_t outputs)
{
    p.inputPinNames.assign(static_cast<size_t>(inputs), YString("In"));
    p.outputPinNames.assign(static_cast<size_t>(outputs), YString("Out"));
}

// An adapter that reports a latency of its own.
class LatencyPlugin : public YTestAudioPlugin
{
public:
    int32_t GetLatency() override { return latencyValue; }
    int32_t latencyValue = 0;
};

} // namespace

TEST(YAudioPluginTest, ChannelCountsPerMode)
{
    struct Case
    {
        // An inUse of -1 leaves the count open, and the host side then gets the whole group.
        int32_t mode, inUse, perGroup, inputs;
        int32_t effectIn, effectOut, in, out;
    } cases[] = {
        {YChannelMode::Mid, 1, 2, 2, 1, 1, 1, 1},
        {YChannelMode::Mid, 2, 2, 2, 1, 1, 2, 2},
        {YChannelMode::Mid, 2, 2, 0, 0, 2, 0, 2},  // no input pins: the channels in use
        {YChannelMode::LeftRight, -1, 2, 2, 2, 2, 2, 2},
        {YChannelMode::Left, -1, 2, 2, 1, 1, 2, 2},
        {YChannelMode::MidSide, 1, 2, 2, 1, 1, 1, 1},
        {YChannelMode::Surround, -1, 8, 8, 8, 8, 8, 8},
        {YChannelMode::Surround, -1, 2, 2, 2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        YTestAudioPlugin p;
        // Eight output names in each case, so the output counts below are bounded by the mode and
        // the channels in use, not by the pins.
        Pins(p, c.inputs, 8);
        p.channelMode = c.mode;
        p.channelsInUse = c.inUse;
        p.channelsPerGroup = c.perGroup;
        EXPECT_EQ(p.GetEffectInputChannels(), c.effectIn) << c.mode << " " << c.inUse;
        EXPECT_EQ(p.GetEffectOutputChannels(), c.effectOut) << c.mode << " " << c.inUse;
        EXPECT_EQ(p.GetInputChannels(), c.in) << c.mode << " " << c.inUse;
        EXPECT_EQ(p.GetOutputChannels(), c.out) << c.mode << " " << c.inUse;
    }
    // Whole groups only, for every group size (none without a size).
    struct Groups
    {
        int32_t perGroup, inputs, outputs, inGroups, outGroups;
    } groups[] = {{2, 4, 6, 2, 3}, {2, 3, 1, 1, 0}, {1, 4, 6, 4, 6}, {1, 0, 1, 0, 1},
                  {8, 8, 17, 1, 2}, {3, 7, 9, 2, 3}, {0, 4, 4, 0, 0}, {-1, 4, 4, 0, 0}};
    // Pins divided by the group size, rounded down: 17 pins in eights make 2 groups and 7 in
    // threes make 2. A size of 0 or below gives 0 groups, so it must not reach the division.
    for (const Groups& g : groups) {
        YTestAudioPlugin p;
        Pins(p, g.inputs, g.outputs);
        p.channelsPerGroup = g.perGroup;
        EXPECT_EQ(p.GetInputGroups(), g.inGroups) << g.perGroup << " " << g.inputs;
        EXPECT_EQ(p.GetOutputGroups(), g.outGroups) << g.perGroup << " " << g.outputs;
    }
}

TEST(YAudioPluginTest, CompleteChannelPointersRepeatsTheLastPresentChannel)
{
    YTestAudioPlugin p;
    // Only the addresses of these arrays are compared; their contents are never read.
    float a[1], b[1], c[1];
    float* pointers[16] = {};
    pointers[0] = a;
    pointers[8] = b;
    // One channel is present in each of two groups. A group starts every 8 pointers, even though
    // it has only two channels here, so the second one begins at index 8.
    p.CompleteChannelPointers(pointers, 1, 2);
    EXPECT_EQ(pointers[1], a);
    EXPECT_EQ(pointers[9], b);

    float* surround[8] = {a, nullptr, c, nullptr, nullptr, nullptr, nullptr, nullptr};
    p.channelsPerGroup = 8;
    // With a count of 0 only the null entries are filled, each from the last non-null one before
    // it: a goes to index 1, c to 3 through 7.
    p.CompleteChannelPointers(surround, 0, 1);
    EXPECT_EQ(surround[0], a);
    EXPECT_EQ(surround[1], a);
    EXPECT_EQ(surround[2], c);
    EXPECT_EQ(surround[7], c);

    float* partial[8] = {a, nullptr, c, b, b, b, b, b};
    // Only the first three entries count as present, so the non-null b pointers after them are
    // replaced by c as well.
    p.CompleteChannelPointers(partial, 3, 1);
    EXPECT_EQ(partial[1], a);
    EXPECT_EQ(partial[3], c);
    EXPECT_EQ(partial[7], c);
}

TEST(YAudioPluginTest, PassThroughDelayInSingleChannelModes)
{
    LatencyPlugin p;
    p.latencyValue = 5;
    p.channelMode = YChannelMode::LeftRight;
    p.UpdatePassThroughDelay();
    // In this mode both channels go through the effect and none is passed round it, so the latency
    // of 5 needs no delay.
    EXPECT_EQ(p.passThroughDelay, 0);
    p.channelMode = YChannelMode::Right;
    p.UpdatePassThroughDelay();
    EXPECT_EQ(p.passThroughDelay, 5);
    // The queue is filled with 5 zeros in advance, which is what delays the passed channel.
    EXPECT_EQ(p.passThroughQueue.Queued(), 5);
    float some[5] = {1, 2, 3, 4, 5};
    float out[5];
    // Drains the zeros and puts real samples in their place, so that the next update has something
    // to clear.
    p.passThroughQueue.Read(out, 5);
    p.passThroughQueue.Write(some, 5);
    p.UpdatePassThroughDelay();  // same count: zeroed
    p.passThroughQueue.Read(out, 5);
    for (float v : out)
        EXPECT_EQ(v, 0.0f);
    p.passThroughQueue.Write(some, 2);
    p.latencyValue = 3;
    p.UpdatePassThroughDelay();
    // The 2 samples written before are dropped: the queue holds 3, not 5.
    EXPECT_EQ(p.passThroughQueue.Queued(), 3);
}

TEST(YAudioPluginTest, NameHostCallsAndDefaults)
{
    YTestAudioPlugin p;
    p.name = YString("Mid Band\tEQ");
    // GetName leaves out spaces and tabs, while the name field keeps them.
    EXPECT_EQ(Text(p.GetName()), "MidBandEQ");
    EXPECT_EQ(Text(p.vendor), "Tarnwell");
    EXPECT_EQ(p.GetTailSize(), -1);
    EXPECT_EQ(p.GetOutputLimit(), -1.0);
    EXPECT_FALSE(p.ChangeEditorSize(YEditorSize{100, 100}));
    p.LatencyChanged();        // no adapter: nothing happens
    p.SendAutomation(0, 0.5);  // likewise
    YTestHostAdapter host;
    p.SetHostAdapter(&host);
    p.SendAutomation(3, 0.25);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].index, 3);
    EXPECT_EQ(host.sent[0].value, 0.25);
    EXPECT_EQ(Text(YString(YChannelMode::Name(6))), "Left + Right (neg)");
    // An index without a mode gives null, so callers have to check before building a string from
    // it.
    EXPECT_EQ(YChannelMode::Name(8), nullptr);
}

// Adapter a holds global indices 0 to 2 and b holds 3. They are not deleted here, since the
// plug-in takes over the adapters it owns.
class YAutomationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        a = new YTestAdapter(3, 0);
        b = new YTestAdapter(1, 0);
        plugin.AddAutomationAdapter(a);
        plugin.AddAutomationAdapter(b);
        plugin.BuildParameterIndex();
    }
    YTestAudioPlugin plugin;
    YTestAdapter* a;
    YTestAdapter* b;
};

TEST_F(YAutomationTest, GlobalIndexReachesItsAdapter)
{
    EXPECT_EQ(plugin.GetTotalParameterCount(), 4);
    EXPECT_EQ(plugin.GetNumberOfParameters(), 4);
    EXPECT_EQ(b->firstIndex, 3);
    // Global index 3 less b's first index 3 is local index 0.
    plugin.SetParameter(3, 0.75, false);
    EXPECT_EQ(b->values[0], 0.75);
    plugin.SetParameter(2, 0.5, true);
    EXPECT_EQ(a->values[2], 0.5);
    EXPECT_TRUE(a->lastQuiet);
    // Out of range: ignored.
    plugin.SetParameter(4, 0.1, false);
    plugin.SetParameter(-1, 0.1, false);
    // Only the two valid calls reached an adapter.
    EXPECT_EQ(a->sets + b->sets, 2);
    EXPECT_EQ(plugin.GetParameter(4), 0.0);
    EXPECT_EQ(Text(plugin.GetParameterName(-5)), "");
    EXPECT_EQ(plugin.GetParameterType(9), 0);
    // Values are clamped to 0..1 before the adapter sees them.
    plugin.SetParameter(0, 1.5, false);
    EXPECT_EQ(a->values[0], 1.0);
    plugin.SetParameter(0, -2, false);
    EXPECT_EQ(a->values[0], 0.0);
    // NaN compares false with both limits, so a clamp made of plain comparisons could let it
    // through to the adapter.
    plugin.SetParameter(0, std::nan(""), false);
    EXPECT_EQ(a->values[0], 0.0);
}

TEST_F(YAutomationTest, FindAutomationAdapterBisection)
{
    YTestAudioPlugin p;
    // Without an index there is nothing to find, and the result is -1, not position 0.
    EXPECT_EQ(p.FindAutomationAdapter(0), -1);
    const int32_t counts[] = {2, 1, 4, 1, 3, 2, 1};
    for (int32_t c : counts)
        p.AddAutomationAdapter(new YTestAdapter(c));
    p.BuildParameterIndex();
    int32_t position = 0;
    int32_t first = 0;
    for (int32_t index = 0; index < p.GetTotalParameterCount(); ++index) {
        // A linear walk serves as the reference. The first indices are 0, 2, 3, 7, 8, 11 and 13,
        // so index 6 belongs to position 2 and index 7 to position 3.
        while (index >= first + counts[position]) {
            first += counts[position];
            ++position;
        }
        EXPECT_EQ(p.FindAutomationAdapter(index), position) << index;
    }
}

TEST_F(YAutomationTest, IfChangedThresholds)
{
    a->values[0] = 0.5;
    // The plug-in's check has a tolerance of 1e-7: a change just below it is dropped, one just
    // above is passed on.
    plugin.SetParameterIfChanged(0, 0.5 + 1e-7 * 0.99, false);
    EXPECT_EQ(a->sets, 0);
    plugin.SetParameterIfChanged(0, 0.5 + 1.1e-7, false);
    EXPECT_EQ(a->sets, 1);
    // The adapter's own check has no such tolerance; even 1e-40 counts as a change, and only an
    // equal value is skipped.
    a->SetValueIfChanged(1, 1e-40, false);
    EXPECT_EQ(a->sets, 2);
    a->SetValueIfChanged(1, 1e-40, false);
    EXPECT_EQ(a->sets, 2);
}

TEST_F(YAutomationTest, FullNamesAndIdentifiers)
{
    a->names = {YString("N"), YString("N"), YString("N")};
    struct Case
    {
        const char* prefix;
        const char* section;
        const char* full;
        // The full name puts a dash between prefix and section, the identifier only a space. Empty
        // parts take their separators with them.
        const char* id;
    } cases[] = {
        {"P", "S", "P - S N", "P S N"},
        {"P", "", "P N", "P N"},
        {"", "S", "S N", "S N"},
        {"", "", "N", "N"},
    };
    for (const Case& c : cases) {
        a->prefix = YString(c.prefix);
        a->section = YString(c.section);
        EXPECT_EQ(Text(plugin.GetParameterName(1)), c.full);
        EXPECT_EQ(Text(plugin.GetParameterID(1)), c.id);
    }
    a->prefix = YString("P");
    a->section = YString("S");
    EXPECT_EQ(Text(plugin.GetParameterSection(0)), "P - S");
    EXPECT_EQ(Text(plugin.GetParameterNameWithoutSection(0)), "N");
    YTestAudioPlugin empty;
    EXPECT_EQ(Text(empty.GetParameterSection(0)), "");
}

TEST_F(YAutomationTest, RandomizeStaysInRange)
{
    YFrameworkRandom::SetSeed(99);
    a->values = {0.2, 0.9, 0.5};
    a->Randomize(0.0);
    EXPECT_EQ(a->values, std::vector<double>({0.2, 0.9, 0.5}));
    // 5.0 goes beyond the full amount, so the result has to be held within 0 to 1.
    for (double amount : {0.3, 0.8, 1.0, 5.0}) {
        a->Randomize(amount);
        for (double v : a->values) {
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, 1.0);
        }
        EXPECT_TRUE(a->lastQuiet);
    }
    // Amount 1: each value is the draw itself.
    YFrameworkRandom::SetSeed(7);
    // Follows the generator step by step from the same seed. A draw is 15 bits divided by 32767,
    // so both 0 and 1 can occur.
    uint32_t state = 7;
    a->Randomize(1.0);
    for (double v : a->values) {
        state = state * 214013u + 2531011u;
        EXPECT_DOUBLE_EQ(v, ((state >> 16) & 0x7FFF) / 32767.0);
    }
}

TEST_F(YAutomationTest, SendAllAutomationSendsEveryValue)
{
    // Never added to a plug-in, so it has nowhere to send and reports 0 values sent.
    YTestAdapter orphan(2);
    EXPECT_EQ(orphan.SendAllAutomation(), 0);
    YTestHostAdapter host;
    plugin.SetHostAdapter(&host);
    a->values = {0.1, 0.2, 0.3};
    EXPECT_EQ(a->SendAllAutomation(), 3);
    ASSERT_EQ(host.sent.size(), 3u);
    EXPECT_EQ(host.sent[2].index, 2);
    EXPECT_EQ(host.sent[2].value, 0.3);
}

TEST_F(YAutomationTest, TemporaryAdaptersAndRefreshes)
{
    YTestAdapter* temporary = new YTestAdapter(2);
    temporary->temporary = true;
    YTestAdapter kept(1);  // supplied by an effect: unlinked, not deleted
    kept.temporary = true;
    kept.owned = false;
    plugin.AddAutomationAdapter(temporary);
    plugin.AddAutomationAdapter(&kept);
    plugin.BuildParameterIndex();
    // 3 + 1 + 2 + 1 in total. GetNumberOfParameters leaves out the 3 temporary ones.
    EXPECT_EQ(plugin.GetTotalParameterCount(), 7);
    EXPECT_EQ(plugin.GetNumberOfParameters(), 4);

    plugin.NeedUpdateEditor(temporary);
    plugin.NeedUpdateEditor(a);
    plugin.NeedUpdateEditor(a);
    EXPECT_TRUE(plugin.HasEditorRefreshes());
    // The queue holds the temporary adapter that is now deleted, so the queue has to be emptied
    // with it, or the next refresh would use a dead pointer. The entry for a is dropped as well.
    plugin.DestroyTemporaryAutomationAdapters();
    EXPECT_FALSE(plugin.HasEditorRefreshes());
    EXPECT_EQ(plugin.GetAutomationAdapterCount(), 2);
    EXPECT_EQ(plugin.ProcessEditorRefreshes(), 0);

    plugin.NeedUpdateEditor(a);
    plugin.NeedUpdateEditor(a);
    plugin.NeedUpdateEditor(b);
    EXPECT_EQ(plugin.ProcessEditorRefreshes(), 2);  // each adapter once
    EXPECT_EQ(plugin.ProcessEditorRefreshes(), 0);
}

TEST_F(YAutomationTest, BuildParameterIndexOrdersStablyByKey)
{
    YTestAudioPlugin p;
    YTestAdapter* x = new YTestAdapter(1, 5);
    YTestAdapter* y = new YTestAdapter(2, 1);
    YTestAdapter* z = new YTestAdapter(1, 5);
    YTestAdapter* w = new YTestAdapter(1, 0);
    p.AddAutomationAdapter(x);
    p.AddAutomationAdapter(y);
    p.AddAutomationAdapter(z);
    p.AddAutomationAdapter(w);
    // Keys 0, 1, 5, 5 give w, y, x, z; x stays ahead of z because it was added first. With y
    // holding two parameters, x starts at 0 + 1 + 2 = 3.
    p.BuildParameterIndex();
    EXPECT_EQ(p.GetAutomationAdapter(0), w);
    EXPECT_EQ(p.GetAutomationAdapter(1), y);
    EXPECT_EQ(p.GetAutomationAdapter(2), x);
    EXPECT_EQ(p.GetAutomationAdapter(3), z);
    EXPECT_EQ(x->firstIndex, 3);
    EXPECT_EQ(z->firstIndex, 4);
    EXPECT_TRUE(p.interpolationTable.empty());  // nothing interpolated
}

// The host's user-interface thread sets parameters while its audio thread
// reads them, runs the pending update and queues editor refreshes.
TEST(YAudioPluginThreadTest, ParametersAcrossThreads)
{
    YTestAudioPlugin plugin;
    YCountingEffect effect;
    YParameterDescriptor d;
    // The range is 0 to 1, so the parameter's value and its position are the same number.
    d.Assign("Gain", "Gain", "", 0, 1, 0);
    YControl* panel = nullptr;
    ParameterFloat* p = new ParameterFloat;
    p->Attach(&plugin, &effect, &panel, &d, 0, YString());
    plugin.AddAutomationAdapter(p);
    plugin.BuildParameterIndex();

    constexpr int Steps = 2000;
    std::atomic<bool> done{false};
    std::thread audio([&] {
        double last = 0;
        while (!done.load()) {
            double v = plugin.GetParameter(0);
            EXPECT_GE(v, 0.0);
            EXPECT_LE(v, 1.0);
            last = v;
            effect.ProcessPendingUpdate();
        }
        (void)last;
    });
    for (int i = 1; i <= Steps; ++i)
        plugin.SetParameter(0, double(i) / Steps, false);
    // Raised only after the last SetParameter. Joining before the checks below means
    // effect.updates is no longer touched by the other thread.
    done = true;
    audio.join();
    // The audio thread may have left its loop before it saw the last change, so one pending update
    // can remain.
    effect.ProcessPendingUpdate();
    EXPECT_DOUBLE_EQ(plugin.GetParameter(0), 1.0);
    // How many updates ran depends on timing; one is the least that can be relied on.
    EXPECT_GE(effect.updates, 1);
    // One adapter is queued once, however many of the 2000 changes asked for a refresh.
    EXPECT_EQ(plugin.ProcessEditorRefreshes(), 1);
}
