// The equalizer's parameters: the three plain ones, the 42 band parameters
// (mappings, texts, read-back), the defaults and the randomisation.
#include "tests/plugins/quindle/QuindleTestSupport.h"

#include "framework/core/YString.h"
#include "framework/plugin/YAudioPlugin.h"
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "plugins/quindle/QuindleDeliverable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace QuindleTest;
using Plugin = QuindleAudioEffectPlugin;
using Adapter = Plugin::Engine::AutomationAdapterType;

// Keeps the low byte of each code unit, which is exact for the ASCII names and value texts
// compared here.
std::string Text(const YString& s)
{
    std::string out;
    for (int32_t i = 0; i < s.Length(); ++i)
        out.push_back(static_cast<char>(s.UnitAt(i)));
    return out;
}

// Numbers a parameter within the band adapter, which does not count the three plain ones. Entry 3
// of band 2 is 7 * 2 + 3 = 17 here and 20 for the host.
int32_t Local(int32_t band, int32_t k) { return 7 * band + k; }

TEST(QuindleParameters, NewInstanceHasTheDefaultBands)
{
    Effect effect(44100);
    const auto& bands = effect.object->GetEngine().bands;
    // The defaults divide 20 Hz to 20 kHz into seven equal steps on a logarithmic scale: band i
    // lies at 20 * 1000^((i + 1) / 7). For i = 0 that is 20 * 2.6827 = 53.65 Hz.
    const double expectedHz[6] = {53.65, 143.94, 386.14, 1035.89, 2778.99, 7455.19};
    for (int32_t i = 0; i < 6; ++i) {
        // A band stores its frequency as the base-10 logarithm of the value in Hz, hence the power
        // here.
        EXPECT_NEAR(std::pow(10.0, bands[i].frequency), expectedHz[i], 0.01) << i;
        // Index 3, the fourth band, is the one switched on at the start. The redesign tests below
        // rely on this when they look at a single filter.
        EXPECT_EQ(bands[i].enabled, i == 3) << i;
        EXPECT_DOUBLE_EQ(bands[i].gain, 0.0);
        EXPECT_NEAR(BandQ(bands[i]), 0.7071, 1e-4);
        EXPECT_EQ(bands[i].order, 0);
        EXPECT_EQ(bands[i].harmonicsMaxCount, 10);
        EXPECT_DOUBLE_EQ(bands[i].harmonicsSemitones, 12.0);
    }
    EXPECT_EQ(bands[0].type, 1);
    EXPECT_EQ(bands[3].type, 0);
    EXPECT_EQ(bands[5].type, 2);
}

TEST(QuindleParameters, BandParameterMappingsAndTexts)
{
    Effect effect(44100);
    Adapter& a = effect.object->GetEngine().adapter;
    auto& band = effect.object->GetEngine().bands[2];

    // A switch takes the whole 0..1 range and splits it in two: 0.7 reads as on and 0.2 as off.
    // When typed, a number other than zero such as "3" counts as on.
    a.SetValue(Local(2, Adapter::Enable), 0.7, false);
    EXPECT_TRUE(band.enabled);
    EXPECT_EQ(Text(a.GetValueName(Local(2, Adapter::Enable))), "On");
    a.SetValue(Local(2, Adapter::Enable), 0.2, false);
    EXPECT_FALSE(band.enabled);
    EXPECT_EQ(Text(a.GetValueName(Local(2, Adapter::Enable))), "Off");
    EXPECT_EQ(a.ParseValueName(Local(2, Adapter::Enable), YString("3")), 1.0);
    EXPECT_EQ(a.ParseValueName(Local(2, Adapter::Enable), YString("0")), 0.0);

    // The mapping is logarithmic, f = 20 * 1000^v. The middle is therefore the geometric mean,
    // sqrt(20 * 20000) = 632.4555 Hz, and a typed 10 Hz is raised to the lower end.
    a.SetValue(Local(2, Adapter::Frequency), 1.0, false);
    EXPECT_NEAR(std::pow(10.0, band.frequency), 20000.0, 1e-6);
    a.SetValue(Local(2, Adapter::Frequency), 0.0, false);
    EXPECT_NEAR(std::pow(10.0, band.frequency), 20.0, 1e-9);
    EXPECT_NEAR(a.ParseValueName(Local(2, Adapter::Frequency), YString("20000")), 1.0, 1e-12);
    EXPECT_EQ(a.ParseValueName(Local(2, Adapter::Frequency), YString("10")), 0.0);
    EXPECT_NEAR(a.ParseValueName(Local(2, Adapter::Frequency), YString("632.4555")), 0.5, 1e-6);

    // Gain is linear over 48 dB: 0.75 * 48 - 24 = 12. Going back, -6 dB gives (-6 + 24) / 48 = 18
    // / 48, and a typed 40 stops at the upper end.
    a.SetValue(Local(2, Adapter::Gain), 0.75, false);
    EXPECT_DOUBLE_EQ(band.gain, 12.0);
    EXPECT_EQ(Text(a.GetValueName(Local(2, Adapter::Gain))), "+12.00 dB");
    EXPECT_DOUBLE_EQ(a.ParseValueName(Local(2, Adapter::Gain), YString("-6")), 18.0 / 48.0);
    EXPECT_EQ(a.ParseValueName(Local(2, Adapter::Gain), YString("40")), 1.0);

    // The parameter is the band's width, so it runs against Q: a Q of 20 sits at 0 and a Q of 0.05
    // at 1.
    a.SetValue(Local(2, Adapter::Q), 0.8746168546, false);
    EXPECT_EQ(Text(a.GetValueName(Local(2, Adapter::Q))), "0.707107");
    EXPECT_NEAR(a.ParseValueName(Local(2, Adapter::Q), YString("0.7071")), 0.8746168546, 1e-4);
    EXPECT_NEAR(a.ParseValueName(Local(2, Adapter::Q), YString("20")), 0.0, 1e-12);
    EXPECT_NEAR(a.ParseValueName(Local(2, Adapter::Q), YString("0.05")), 1.0, 1e-12);
    // A typed Q outside 0.05..20 is clamped like the other rows, so the
    // width stays in 0..1 and the filter stable.
    EXPECT_EQ(a.ParseValueName(Local(2, Adapter::Q), YString("0.01")), 1.0);
    EXPECT_EQ(a.ParseValueName(Local(2, Adapter::Q), YString("45")), 1.0);
    EXPECT_EQ(a.ParseValueName(Local(2, Adapter::Q), YString("-3")), 1.0);

    // The types lie 1/8 apart, so 0.5 * 8 gives type 4.
    a.SetValue(Local(2, Adapter::FilterType), 0.5, false);
    EXPECT_EQ(band.type, 4);
    EXPECT_EQ(Text(a.GetValueName(Local(2, Adapter::FilterType))), "High-pass (12 dB/oct)");
    // The slope shown for this type grows with the order, 12 dB per octave for each step: order 0
    // reads 12 and order 2 reads 36.
    band.order = 2;
    EXPECT_EQ(Text(a.GetValueName(Local(2, Adapter::FilterType))), "High-pass (36 dB/oct)");
    // This names a value without storing it. Type 5 shows 6 dB per octave although the band's
    // order is still 2, so the order does not enter its text.
    EXPECT_EQ(Text(a.GetValueNameFrom01(Local(2, Adapter::FilterType), 5.0 / 8.0)), "Low-pass (6 dB/oct)");
    // A value between two types goes to the nearer one, and a tie goes up: 0.0625 * 8 = 0.5
    // becomes type 1. The band keeps just the type, so reading back gives 1/8 and not the 0.0625
    // that was set.
    a.SetValue(Local(2, Adapter::FilterType), 0.0625, false);
    EXPECT_EQ(band.type, 1);
    EXPECT_EQ(Text(a.GetValueName(Local(2, Adapter::FilterType))), "Low-shelf");
    EXPECT_EQ(a.ParseValueName(Local(2, Adapter::FilterType), YString("Notch")), 0.0);
    EXPECT_DOUBLE_EQ(a.GetValue(Local(2, Adapter::FilterType)), 1.0 / 8.0);

    // Depth has a sign and its zero is in the middle: 2 * 0.75 - 1 = 0.5, shown as 50.0%. A typed
    // -50 goes back to (-0.5 + 1) / 2 = 0.25.
    a.SetValue(Local(2, Adapter::Harmonics), 0.75, false);
    EXPECT_DOUBLE_EQ(band.harmonicsDepth, 0.5);
    EXPECT_EQ(Text(a.GetValueName(Local(2, Adapter::Harmonics))), "50.0%");
    EXPECT_DOUBLE_EQ(a.ParseValueName(Local(2, Adapter::Harmonics), YString("-50")), 0.25);
    EXPECT_EQ(a.ParseValueName(Local(2, Adapter::Harmonics), YString("300")), 1.0);

    // The range starts at 1, not 0: semitones = 1 + 47 * v. Twelve semitones therefore lie at 11 /
    // 47.
    a.SetValue(Local(2, Adapter::HarmonicsSemitones), 1.0, false);
    EXPECT_DOUBLE_EQ(band.harmonicsSemitones, 48.0);
    EXPECT_EQ(Text(a.GetValueName(Local(2, Adapter::HarmonicsSemitones))), "48.00");
    EXPECT_DOUBLE_EQ(a.ParseValueName(Local(2, Adapter::HarmonicsSemitones), YString("12")), 11.0 / 47.0);

    // Indexes count from 0 and names from 1. Index 41 is 7 * 5 + 6, the last entry of band 6, and
    // 15 is 7 * 2 + 1, which belongs to band 3.
    EXPECT_EQ(Text(a.GetName(0)), "Enable 1");
    EXPECT_EQ(Text(a.GetName(41)), "Harmonics semitones 6");
    EXPECT_EQ(Text(a.GetSection(15)), "Equalizer band 3");
    // A switch and a list of types have no meaningful values in between, so they must not be
    // interpolated.
    EXPECT_FALSE(a.IsInterpolated(Local(1, Adapter::Enable)));
    EXPECT_FALSE(a.IsInterpolated(Local(1, Adapter::FilterType)));
    EXPECT_TRUE(a.IsInterpolated(Local(1, Adapter::Q)));
    EXPECT_DOUBLE_EQ(a.GetDefaultValue(5), 0.5);
}

TEST(QuindleParameters, QuietBandChangesDoNotRedesign)
{
    Effect effect(44100);
    Adapter& a = effect.object->GetEngine().adapter;
    const auto& engine = effect.object->GetEngine();
    // One band is on by default, so one filter exists and index 0 below belongs to band 3, the
    // band being edited.
    ASSERT_EQ(engine.FilterCount(), 1);
    // The version changes with each redesign, so comparing it before and after a call shows
    // whether the filter was designed again.
    const int32_t version = engine.GetFilter(0).version;
    // The last argument makes the change quiet. The second call uses another value, 0.8, so that
    // it is a real change and its redesign cannot be put down to the quiet one.
    a.SetValue(Local(3, Adapter::Gain), 0.9, true);
    EXPECT_EQ(engine.GetFilter(0).version, version);
    a.SetValue(Local(3, Adapter::Gain), 0.8, false);
    EXPECT_NE(engine.GetFilter(0).version, version);
}

TEST(QuindleParameters, OnlyDryWetAndSoftSaturationRedesign)
{
    Effect effect(44100);
    const auto& engine = effect.object->GetEngine();
    int32_t version = engine.GetFilter(0).version;
    // The output gain is not part of the filter design, so moving it must leave the version alone.
    effect.SetPlain(Plugin::Gain, 5.0);
    EXPECT_EQ(engine.GetFilter(0).version, version);
    effect.SetPlain(Plugin::SoftSaturation, 0.5);
    EXPECT_NE(engine.GetFilter(0).version, version);
    // Soft saturation has just changed the version, so it has to be read again. Against the old
    // number the dry/wet check would pass without a redesign.
    version = engine.GetFilter(0).version;
    effect.SetPlain(Plugin::DryWet, 0.7);
    EXPECT_NE(engine.GetFilter(0).version, version);
}

TEST(QuindleParameters, RandomizeBelowHalfKeepsTypesAndSwitches)
{
    Effect effect(44100);
    auto& engine = effect.object->GetEngine();
    int32_t typesChanged = 0;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        // A fixed seed for each round makes the test repeatable while the twenty rounds still draw
        // different values.
        YFrameworkRandom::SetSeed(seed);
        // Copies the bands by value, because the engine randomises its own array in place.
        const Band before[6] = {engine.bands[0], engine.bands[1], engine.bands[2],
                                engine.bands[3], engine.bands[4], engine.bands[5]};
        double small = 0.4;
        // The operation takes its amount through a pointer passed as an integer, so the variable
        // has to stay alive during the call.
        effect.Call(YPluginOperation::Randomize, reinterpret_cast<intptr_t>(&small));
        for (int32_t i = 0; i < 6; ++i) {
            EXPECT_EQ(engine.bands[i].type, before[i].type);
            EXPECT_EQ(engine.bands[i].enabled, before[i].enabled);
            EXPECT_GE(engine.bands[i].gain, -24.0);
            EXPECT_LE(engine.bands[i].gain, 24.0);
            EXPECT_GE(engine.bands[i].width, 0.0);
            EXPECT_LE(engine.bands[i].width, 1.0);
        }
        // Exactly one half already belongs to the upper case, in which types may change. The copy
        // from the start of the round still serves for comparison, as the small amount left the
        // types alone.
        double large = 0.5;
        effect.Call(YPluginOperation::Randomize, reinterpret_cast<intptr_t>(&large));
        for (int32_t i = 0; i < 6; ++i)
            typesChanged += engine.bands[i].type != before[i].type ? 1 : 0;
    }
    // A random type can happen to equal the old one, so a single round proves little. The sum over
    // twenty rounds has to show at least one change.
    EXPECT_GT(typesChanged, 0);
}

TEST(QuindleParameters, RandomizeFollowsTheSharedGenerator)
{
    Effect effect(44100);
    auto& engine = effect.object->GetEngine();
    const uint32_t seed = 12345;
    // The expected sequence, drawn here from the generator's definition:
    // state = state * 214013 + 2531011, draw = ((state >> 16) & 0x7FFF) / 32767.
    uint32_t state = seed;
    // The state is unsigned 32-bit and is meant to wrap around on overflow; a wider type would
    // give another sequence.
    auto step = [&state]() { state = state * 214013u + 2531011u; return state; };
    auto draw = [&]() { return double((step() >> 16) & 0x7FFF) / 32767.0; };
    const double amount = 0.7;
    const Band* bands = engine.bands;
    // The plain parameters take their draws first: Dry/wet and Soft saturation.
    const double plainStart[2] = {effect.object->GetInfo().Parameter(0)->real.value,
                                  effect.object->GetInfo().Parameter(2)->real.value};
    double expectedPlain[2];
    for (int32_t p = 0; p < 2; ++p)
        expectedPlain[p] = std::clamp(plainStart[p] + amount * (2.0 * draw() - 1.0), 0.0, 1.0);
    Band expected[6];
    // Each band takes five steps of the generator in a fixed order: frequency, gain, width, type
    // and switch. With the two plain parameters that makes 32, and a changed order would alter the
    // expected results from that point on.
    for (int32_t i = 0; i < 6; ++i) {
        expected[i] = bands[i];
        Band& b = expected[i];
        // The shift is centred on the old value. The frequency moves by up to 3 decades times the
        // amount, here 2.1 either way, and is then held within the logarithms of 20 and 20000.
        b.frequency = std::clamp(b.frequency + 3 * amount * (2 * draw() - 1), std::log10(20.0), std::log10(20000.0));
        b.gain = std::clamp(b.gain + 24 * amount * (2 * draw() - 1), -24.0, 24.0);
        b.width = std::clamp(b.width + amount * (2 * draw() - 1), 0.0, 1.0);
        // The type is drawn from the upper 16 bits without the 15-bit mask used elsewhere. The
        // mask would change the remainder whenever the top bit is set.
        b.type = static_cast<int32_t>((step() >> 16) % 9);
        b.enabled = (((step() >> 16) & 0x7FFF) & 1) != 0;
    }
    // Seeds the generator directly before the call, so the plug-in's first draw matches the first
    // one worked out above. The expected bands were copied beforehand and are not affected.
    YFrameworkRandom::SetSeed(seed);
    double a = amount;
    effect.Call(YPluginOperation::Randomize, reinterpret_cast<intptr_t>(&a));
    EXPECT_DOUBLE_EQ(effect.object->GetInfo().Parameter(0)->real.value, expectedPlain[0]);
    EXPECT_DOUBLE_EQ(effect.object->GetInfo().Parameter(2)->real.value, expectedPlain[1]);
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_DOUBLE_EQ(bands[i].frequency, expected[i].frequency) << i;
        EXPECT_DOUBLE_EQ(bands[i].gain, expected[i].gain) << i;
        EXPECT_DOUBLE_EQ(bands[i].width, expected[i].width) << i;
        EXPECT_EQ(bands[i].type, expected[i].type) << i;
        EXPECT_EQ(bands[i].enabled, expected[i].enabled) << i;
    }
}

// The host sees the three plain parameters, then band b parameter k at
// 3 + 7b + k, through the plug-in object.
TEST(QuindleParameters, HostNumberingAndPlainTexts)
{
    std::unique_ptr<YAudioPlugin> plugin(Quindle::YCreatePluginObject());
    ASSERT_NE(plugin, nullptr);
    // The three plain and 42 band parameters make 45. The check is a lower bound, so the plug-in
    // object may offer more after them.
    ASSERT_GE(plugin->GetNumberOfParameters(), 45);
    EXPECT_EQ(Text(plugin->GetParameterName(0)), "Dry/wet");
    EXPECT_EQ(Text(plugin->GetParameterName(1)), "Gain");
    EXPECT_EQ(Text(plugin->GetParameterName(2)), "Soft saturation");
    // Band names come with their section ("Equalizer band n").
    auto endsWith = [](const std::string& s, const std::string& end) {
        // The length is checked first because the sizes are unsigned, and the subtraction would
        // wrap around for a string shorter than the ending.
        return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
    };
    EXPECT_TRUE(endsWith(Text(plugin->GetParameterName(3)), "Enable 1"));
    EXPECT_TRUE(endsWith(Text(plugin->GetParameterName(3 + 7 * 2 + 3)), "band 3 Q 3"));
    EXPECT_TRUE(endsWith(Text(plugin->GetParameterName(3 + 7 * 5 + 6)), "Harmonics semitones 6"));
    EXPECT_EQ(Text(plugin->GetParameterValueName(0)), "100.0%");
    EXPECT_EQ(Text(plugin->GetParameterValueName(1)), "0.00 dB");
    // 0.625 * 48 - 24 = +6 dB. The opposite way, "+6" gives (6 + 24) / 48 = 30 / 48 below.
    EXPECT_EQ(Text(plugin->GetParameterValueNameFrom01(1, 0.625)), "+6.00 dB");
    EXPECT_EQ(Text(plugin->GetParameterValueName(2)), "0.00%");
    EXPECT_EQ(Text(plugin->GetParameterValueNameFrom01(0, 0.005)), "0.50%");
    EXPECT_NEAR(plugin->ParseParameterValueName(0, YString("25")), 0.25, 1e-12);
    EXPECT_NEAR(plugin->ParseParameterValueName(1, YString("+6")), 30.0 / 48.0, 1e-12);
    plugin->SetParameter(3 + 7 * 3 + 2, 0.75, false);  // band 4 gain +12 dB
    EXPECT_EQ(Text(plugin->GetParameterValueName(3 + 7 * 3 + 2)), "+12.00 dB");
    EXPECT_DOUBLE_EQ(plugin->GetParameter(3 + 7 * 3 + 2), 0.75);
    // Steps for hosts that draw discrete parameters: each band's switch is
    // on or off, its filter type a list, the rest continuous.
    for (int32_t band = 0; band < 6; ++band) {
        // The count is the number of steps between values, one less than the number of values. A
        // switch has 1, the type list TypeCount - 1, and 0 marks a continuous parameter.
        EXPECT_EQ(plugin->GetParameterStepCount(3 + 7 * band), 1) << band;
        EXPECT_EQ(plugin->GetParameterStepCount(3 + 7 * band + 4), QuindleBand::TypeCount - 1) << band;
        EXPECT_EQ(plugin->GetParameterStepCount(3 + 7 * band + 1), 0) << band;
    }
}

// Records what the plug-in sends to its host.
class RecordingHost : public YAudioPluginAdapter
{
public:
    // Calls are kept in the order they arrive, so a test can check their number and sequence as
    // well as the values.
    void SendAutomation(int32_t index, double value) override { sent.push_back({index, value}); }
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
    std::vector<std::pair<int32_t, double>> sent;
};

// Band edits made inside the plug-in reach the host under 3 + 7b + k, each
// changed value once; an update refills the cache without sending.
TEST(QuindleParameters, BandChangesAreSentUnderTheirHostIndexes)
{
    std::unique_ptr<YAudioPlugin> plugin(Quindle::YCreatePluginObject());
    auto* adapter = dynamic_cast<YAudioEffectPluginToAudioPluginAdapter*>(plugin.get());
    ASSERT_NE(adapter, nullptr);
    // This cast is not checked at run time. It holds because the creation function builds its
    // adapter around this effect type.
    auto* effect = static_cast<Plugin*>(adapter->GetEffect());
    YPluginCallRecord format(YPluginCallRecord::Plain, 2, YPluginCallRecord::Plain, 48000, 0, 0, 0, 0);
    effect->Dispatch(YPluginOperation::SetFormat, &format);  // the update fills the cache
    RecordingHost host;
    // The host is attached after the format call, so nothing sent while the cache was being filled
    // can end up in the list.
    plugin->hostAdapter = &host;
    auto& engine = effect->GetEngine();
    // These writes go straight into the bands and past the adapter, so SendChanges can find them
    // just by comparing the bands with its cache.
    engine.bands[4].gain = 6.0;      // band 5, k = 2
    engine.bands[4].enabled = true;  // band 5, k = 0
    engine.adapter.SendChanges(0, 42);
    ASSERT_EQ(host.sent.size(), 2u);
    // The switch comes first although the gain was written before it, because changes are sent in
    // index order. Its index is 3 + 28 + 0 = 31, and the gain has 33.
    EXPECT_EQ(host.sent[0].first, 3 + 7 * 4 + 0);
    EXPECT_DOUBLE_EQ(host.sent[0].second, 1.0);
    EXPECT_EQ(host.sent[1].first, 3 + 7 * 4 + 2);
    EXPECT_DOUBLE_EQ(host.sent[1].second, 30.0 / 48.0);
    engine.adapter.SendChanges(0, 42);
    EXPECT_EQ(host.sent.size(), 2u);  // nothing moved since

    engine.bands[0].gain = -12.0;
    // Update takes the new gain into the cache. Without it the next SendChanges would find a
    // difference and send it.
    effect->Update();  // a reset or load: the host is not told
    engine.adapter.SendChanges(0, 42);
    EXPECT_EQ(host.sent.size(), 2u);
    // The host was declared after the plug-in and is destroyed first, so the pointer is cleared
    // before it could dangle during the plug-in's destruction.
    plugin->hostAdapter = nullptr;
}

}  // namespace
