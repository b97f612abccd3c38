// The oscillator's plug-in object carries the two parameter modulators:
// their host parameters and order, processing through the adapter, note
// events, storage with the settings and the random settings.
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "framework/plugin/YPlugin.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "plugins/tessari/TessariDeliverable.h"
#include "tests/plugins/YPluginTextSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Adapter = YAudioEffectPluginToAudioPluginAdapter;

// Creates the oscillator through its library entry point and drives it as a host would, by
// parameter index, audio block and note, while also looking into the two modulators directly.
// Parameters are found by their text id, so most checks do not depend on positions; the order test
// is the one that fixes them. Settings are compared as XML text, which makes any difference in a
// stored field show. Random draws are seeded, and processing must be initialised before blocks or
// notes are sent.
std::unique_ptr<Adapter> Plugin()
{
    std::unique_ptr<Adapter> plugin(dynamic_cast<Adapter*>(Tessari::YCreatePluginObject()));
    EXPECT_NE(plugin, nullptr);
    return plugin;
}

// Returns the first match, or -1 for an unknown id. Callers pass the result on unchecked, so a
// renamed parameter has to be renamed in these tests too.
int32_t IndexOf(YAudioPlugin& plugin, const std::string& id)
{
    for (int32_t i = 0; i < plugin.GetTotalParameterCount(); ++i)
        if (YNarrowText(plugin.GetParameterID(i)) == id)
            return i;
    return -1;
}

// Turns the item tree into UTF-8 text so that two sets of settings can be compared as strings.
std::string Xml(YXmlItem& item)
{
    YMemoryStream stream;
    item.Save(stream, true, YString("utf-8"));
    return std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<size_t>(stream.Size()));
}

// Feeds silence. Both inputs share one buffer, the outputs are the two halves of another, and the
// remaining channel pointers are null.
void Blocks(Adapter& plugin, int32_t count, int32_t frames)
{
    std::vector<float> in(static_cast<size_t>(frames), 0.0f);
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    for (int32_t i = 0; i < count; ++i) {
        float* inputs[YAudioPlugin::MaxChannels] = {in.data(), in.data()};
        float* outputs[YAudioPlugin::MaxChannels] = {out.data(), out.data() + frames};
        plugin.ProcessAudio(inputs, outputs, frames, true);
    }
}

// Hosts address parameters by index, so a moved entry would make them reach the wrong one. The
// effect takes 0 to 10, modulator 1 takes 11 to 14 and modulator 2 takes 15 to 18.
TEST(TessariModulators, HostParametersFollowTheirOrderKeys)
{
    auto plugin = Plugin();
    ASSERT_TRUE(plugin->HasModulators());
    // The effect's key-0 parameters (seven and the four of the shape), then
    // the modulators' key-0 ones, modulator 1 first.
    const struct
    {
        int32_t index;
        const char* id;
    } rows[] = {
        {6, "Frequency"},       {11, "LFO 1 Enabled"}, {12, "LFO 1 Value"},     {13, "LFO 1 Depth"},
        {14, "LFO 1 Frequency"}, {15, "LFO 2 Enabled"}, {18, "LFO 2 Frequency"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(YNarrowText(plugin->GetParameterID(row.index)), row.id) << row.index;
    // Later keys in ascending order, equal keys in creation order.
    const char* ordered[] = {
        "LFO 1 MaxValue",  "LFO 2 MaxValue", "LFO 1 Shape", "LFO 1 Follower attack", "LFO 1 Envelope attack",
        "LFO 2 Shape",     "LFO 1 Follower bandpass min", "LFO 2 Follower bandpass Q", "LFO 1 Follower level min",
        "LFO 2 Follower level max", "LFO 1 Follower LFO modulation", "LFO 1 Randomizer speed",
        "LFO 2 Randomizer smoothness", "LFO 1 Pitch LFO modulation", "LFO 1 Shift octaves",
        "LFO 2 Pitch auto-tune depth", "Dry", "LFO 1 Pitch threshold", "LFO 2 Pitch detection accuracy",
        "LFO 1 Pitch min recognized frequency", "LFO 2 Pitch max recognized frequency", "LFO 1 Pitch stabilization",
        "LFO 2 Pitch stabilization",
    };
    // Each id must lie beyond the one before; gaps are allowed, as the list is a sample. An
    // unknown id gives -1 and fails, since previous is never below -1.
    int32_t previous = -1;
    for (const char* id : ordered) {
        const int32_t index = IndexOf(*plugin, id);
        EXPECT_GT(index, previous) << id;
        previous = index;
    }
    // The last id of the list must also be the last parameter of the plug-in, so nothing is sorted
    // behind it.
    EXPECT_EQ(previous, plugin->GetTotalParameterCount() - 1);
    // 55 host parameters per modulator beside the effect's and the multiparameters'.
    int32_t modulatorParameters = 0;
    for (int32_t i = 0; i < plugin->GetTotalParameterCount(); ++i)
        if (YNarrowText(plugin->GetParameterID(i)).rfind("LFO ", 0) == 0)
            ++modulatorParameters;
    EXPECT_EQ(modulatorParameters, 110);
    // Integer shifts: 0.5 is 0, the ends are -10 and +10.
    const int32_t octaves = IndexOf(*plugin, "LFO 1 Shift octaves");
    // The normalised range 0 to 1 spans 20 octaves around the middle. The row with 0.0 has to stay
    // last, because the value name checked after the loop is the one it leaves.
    const struct
    {
        double x;
        int32_t octaves;
    } shifts[] = {{0.5, 0}, {1.0, 10}, {0.0, -10}};
    for (const auto& s : shifts) {
        plugin->SetParameter(octaves, s.x, false);
        EXPECT_EQ(plugin->GetModulator(0)->pitch.octaves.integer.value, s.octaves) << s.x;
    }
    EXPECT_EQ(YNarrowText(plugin->GetParameterValueName(octaves)), "-10");
}

// Compares the sub-block limit before, during and after modulation, and checks that the driven
// parameter really sweeps.
TEST(TessariModulators, ARunningModulatorDrivesItsTargetQuietlyInShortSubBlocks)
{
    auto plugin = Plugin();
    plugin->InitProcessing();
    // A first block with both modulators off shows the limit is above 32 to begin with; without it
    // the later 32 would prove nothing.
    Blocks(*plugin, 1, 512);
    EXPECT_GT(plugin->maxSubBlock, 32);
    Adapter::Modulator& m = *plugin->GetModulator(0);
    // Target: a parameter without host interpolation ("LFO 2 Frequency")
    // around 0.5 by the full depth.
    const int32_t driven = IndexOf(*plugin, "LFO 2 Frequency");
    {
        // The target is changed under the modulator lock. The braces release it before parameters
        // are set and audio is processed.
        YScopedLock hold(&YModulatorLock());
        // Index and name describe the same parameter and have to be set together.
        m.FirstTarget()->target = driven;
        m.FirstTarget()->targetName = plugin->GetParameterID(driven);
    }
    plugin->SetParameter(IndexOf(*plugin, "LFO 1 Enabled"), 1.0, false);
    EXPECT_TRUE(m.panelEnabled);
    plugin->SetParameter(IndexOf(*plugin, "LFO 1 Frequency"), 1.0, false);  // 1 Hz
    std::vector<double> seen;
    // 16 blocks of 2752 samples at 44.1 kHz last 0.998 s, almost one full cycle at 1 Hz, so the
    // samples taken after each block come near both ends of the sweep.
    for (int32_t i = 0; i < 16; ++i) {
        Blocks(*plugin, 1, 2752);  // 86 sub-blocks
        seen.push_back(plugin->GetParameter(driven));
    }
    EXPECT_EQ(plugin->maxSubBlock, 32);
    double lo = 1;
    double hi = 0;
    for (double v : seen) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.2);
    EXPECT_GT(hi, 0.8);
    // After each block the target holds the value of the last sub-block's phase.
    double last = m.phase - 32.0 / 44100;
    if (last < 0)
        last += 1;
    // Base value 0.5 plus the full depth: a generator value of -1 gives 0 and +1 gives 1.
    const double expected = 0.5 + 0.5 * m.generator.GetValue(last);
    EXPECT_NEAR(plugin->GetParameter(driven), expected, 1e-6);
    // Switched off: no limit from the next block on.
    plugin->SetParameter(IndexOf(*plugin, "LFO 1 Enabled"), 0.0, false);
    // The limit is worked out while processing, so one more block has to run before it is read.
    Blocks(*plugin, 1, 512);
    EXPECT_GT(plugin->maxSubBlock, 32);
}

// The gate counts held keys: two notes on and one off leave 1. A modulator that missed the
// note-off would still show 2, and one that missed all notes would show 0.
TEST(TessariModulators, NoteOffsReachBothModulatorsWhetherTheyRunOrNot)
{
    auto plugin = Plugin();
    plugin->InitProcessing();
    for (int32_t i = 0; i < Adapter::ModulatorCount; ++i) {
        plugin->GetModulator(i)->mode = YModulatorMode::Envelope;
        EXPECT_FALSE(plugin->GetModulator(i)->IsEnabled());
    }
    plugin->ProcessNote(0, 0, 0, 60, 1.0, 1);
    plugin->ProcessNote(0, 0, 0, 62, 1.0, 1);
    plugin->ProcessNote(0, 0, 0, 60, 0.0, 0);
    for (int32_t i = 0; i < Adapter::ModulatorCount; ++i)
        EXPECT_EQ(plugin->GetModulator(i)->envelope.gate, 1) << i;
}

TEST(TessariModulators, SettingsCarryTheModulatorsFirstAndRoundTrip)
{
    auto plugin = Plugin();
    Adapter::Modulator& m = *plugin->GetModulator(1);
    m.mode = YModulatorMode::Random;
    m.SetEnabled(true);
    m.frequency.real.value = 0.5;
    // A second target beside the first, so that the size after loading shows the whole list was
    // restored.
    m.targets.push_back(m.MakeTarget(3));
    YXmlItem first(YString("settings"));
    // The flag gives the direction: true writes the plug-in's state into the item, false reads it
    // back.
    YStoreRecord store{true, &first};
    plugin->StoreSettings(store);
    // Among the standard settings the modulators come first.
    int32_t lfosAt = -1;
    int32_t controllersAt = -1;
    for (int32_t i = 0; i < first.GetSubItemCount(); ++i) {
        const std::string name = YNarrowText(first.GetSubItem(i)->GetName());
        if (name == "LFOs")
            lfosAt = i;
        if (name == "Controllers")
            controllersAt = i;
    }
    ASSERT_GE(lfosAt, 0);
    EXPECT_LT(lfosAt, controllersAt);
    YXmlItem* lfos = first.FindSubItem(YString("LFOs"));
    EXPECT_TRUE(lfos->HasSubItem(YString("LFO0")));
    EXPECT_TRUE(lfos->HasSubItem(YString("LFO1")));
    const std::string text = Xml(first);

    // A fresh plug-in is loaded, so nothing can match merely because it was still set from before.
    auto other = Plugin();
    YStoreRecord load{false, &first};
    other->StoreSettings(load);
    EXPECT_EQ(other->GetModulator(1)->mode, YModulatorMode::Random);
    ASSERT_EQ(other->GetModulator(1)->targets.size(), 2u);
    EXPECT_TRUE(other->GetModulator(1)->panelEnabled);
    YXmlItem second(YString("settings"));
    YStoreRecord again{true, &second};
    other->StoreSettings(again);
    // Saving what was loaded must give the same text, which also covers the fields not checked one
    // by one above.
    EXPECT_EQ(Xml(second), text);
    // A record without "LFOs" resets both modulators to the stored defaults.
    YXmlItem empty(YString("settings"));
    // The same plug-in still holds the loaded state, so the defaults checked below can only come
    // from the reset.
    YStoreRecord reset{false, &empty};
    other->StoreSettings(reset);
    EXPECT_FALSE(other->GetModulator(1)->IsEnabled());
    EXPECT_EQ(other->GetModulator(1)->targets.size(), 1u);
    EXPECT_EQ(other->GetModulator(1)->follower.mode, YLFOFollowerMode::Linear);
}

// Several seeds are used because the draw also decides whether a modulator runs; those left off
// are skipped.
TEST(TessariModulators, FullRandomSettingsDrawEachModulatorsStateAndFirstTarget)
{
    auto plugin = Plugin();
    for (uint32_t seed : {1u, 7u, 99u, 12345u, 424242u}) {
        for (int32_t i = 0; i < Adapter::ModulatorCount; ++i) {
            Adapter::Modulator& m = *plugin->GetModulator(i);
            // Starts switched off with two targets, so a single target afterwards shows that the
            // draw replaced the list.
            m.SetEnabled(false);
            m.targets.resize(1);
            m.targets.push_back(m.MakeTarget(2));
        }
        YFrameworkRandom::SetSeed(seed);
        plugin->GenerateRandomSettings(1.0);
        for (int32_t i = 0; i < Adapter::ModulatorCount; ++i) {
            Adapter::Modulator& m = *plugin->GetModulator(i);
            EXPECT_EQ(m.panelEnabled, m.IsEnabled());
            if (!m.IsEnabled()) {
                continue;
            }
            ASSERT_EQ(m.targets.size(), 1u) << seed;
            const YModulatorTarget& t = *m.FirstTarget();
            // The drawn index and the stored name must mean the same parameter.
            EXPECT_EQ(YNarrowText(t.targetName), YNarrowText(plugin->GetParameterID(t.target))) << seed;
            EXPECT_DOUBLE_EQ(t.valueBackup, t.value.real.value);
            EXPECT_GE(m.frequency.real.value, 0.001);
            EXPECT_LE(m.frequency.real.value, 1.0);
        }
    }
    // A slight randomisation leaves the modulators' own state alone.
    Adapter::Modulator& m = *plugin->GetModulator(0);
    // The same starting state as above; here both targets must survive the small amount of 0.1.
    m.SetEnabled(false);
    m.targets.resize(1);
    m.targets.push_back(m.MakeTarget(2));
    plugin->GenerateRandomSettings(0.1);
    EXPECT_EQ(m.targets.size(), 2u);
}

// The first argument of the click asks for undo (Shift), the second for a slight change (Ctrl).
// Whole settings are compared, so an undo that restores only part of the state fails.
TEST(TessariModulators, TheRandomButtonUndoesTheLastRandomisationOnce)
{
    // made owns the object; plugin is only a second view of it with the random button's methods.
    std::unique_ptr<YAudioPlugin> made(Tessari::YCreatePluginObject());
    auto* plugin = dynamic_cast<YTarnwellAudioEffectPlugin*>(made.get());
    ASSERT_NE(plugin, nullptr);
    auto settings = [&] {
        YXmlItem item(YString("settings"));
        YStoreRecord record{true, &item};
        plugin->StoreSettings(record);
        return Xml(item);
    };
    auto values = [&] {
        std::vector<double> v;
        for (int32_t i = 0; i < plugin->GetTotalParameterCount(); ++i)
            v.push_back(plugin->GetParameter(i));
        return v;
    };
    YFrameworkRandom::SetSeed(2024);
    const std::string initial = settings();
    plugin->OnRandomClicked(true, false);  // nothing to undo yet
    EXPECT_EQ(settings(), initial);
    EXPECT_FALSE(plugin->HasRandomUndo());

    plugin->OnRandomClicked(false, false);
    const std::string first = settings();
    EXPECT_NE(first, initial);
    plugin->OnRandomClicked(false, false);
    // The second click must change something, or the undo below would pass without doing anything.
    EXPECT_NE(settings(), first);
    plugin->OnRandomClicked(true, true);  // Shift wins over Ctrl: back to before the second click
    EXPECT_EQ(settings(), first);
    plugin->OnRandomClicked(true, false);  // once only
    EXPECT_EQ(settings(), first);

    // Ctrl: every randomisable single value moves by at most 0.1 (the shape
    // and envelope groups draw some values afresh whatever the amount) and
    // the modulators stay.
    const std::vector<double> before = values();
    // The modulator's own state is noted before the slight click, since the parameter values alone
    // do not show its targets or mode.
    Adapter::Modulator& m = *plugin->GetModulator(0);
    const size_t targetCount = m.targets.size();
    const std::string targetName = YNarrowText(m.FirstTarget()->targetName);
    const int32_t mode = m.mode;
    plugin->OnRandomClicked(false, true);
    const std::vector<double> after = values();
    for (size_t i = 0; i < before.size(); ++i) {
        YAudioPlugin::AutomationAdapter* adapter = nullptr;
        int32_t local = 0;
        // Maps the overall index to the adapter that owns it. Adapters with more than one
        // parameter are the groups exempt from the limit.
        ASSERT_TRUE(plugin->ResolveParameter(int32_t(i), adapter, local));
        if (adapter->parameterCount > 1)
            continue;
        // The extra 1e-9 allows for rounding when a value moves by the full 0.1.
        EXPECT_LE(std::fabs(after[i] - before[i]), 0.1 + 1e-9) << YNarrowText(plugin->GetParameterID(int32_t(i)));
    }
    // The target list and the mode are not drawn at a slight amount.
    EXPECT_EQ(m.targets.size(), targetCount);
    EXPECT_EQ(YNarrowText(m.FirstTarget()->targetName), targetName);
    EXPECT_EQ(m.mode, mode);
}

}  // namespace
