// The corrector's twelve semitone keys as host parameters: names, values,
// texts, host writes, and the double report of keys changed inside.
#include "plugins/wibbock/WibbockAudioEffectPlugin.h"
#include "plugins/wibbock/WibbockDeliverable.h"
#include "tests/framework/plugin/YPluginTestSupport.h"

#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Plugin = WibbockAudioEffectPlugin;

// Pitch class order, C first: the index here is also the key number in the effect and the offset
// from Hosted::first.
const char* const kNotes[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// Builds the plugin through the factory, as a host would, and reaches behind the adapter to the
// effect so that both sides can be compared. The effect pointer is borrowed from the adapter and
// must not be deleted or used after plugin is gone.
struct Hosted
{
    Hosted()
    {
        // A failed cast leaves effect null, and the first test asserts against that before
        // anything dereferences it.
        auto* adapter = dynamic_cast<YAudioEffectPluginToAudioPluginAdapter*>(plugin.get());
        effect = adapter != nullptr ? static_cast<Plugin*>(adapter->GetEffect()) : nullptr;
        // Takes the lowest index named "C", so the tests address keys relative to it; first stays
        // -1 if there is none.
        for (int32_t i = 0; i < plugin->GetNumberOfParameters(); ++i)
            if (first < 0 && Text(plugin->GetParameterNameWithoutSection(i)) == "C")
                first = i;
    }
    std::string Keys() const
    {
        // Character k stands for key k, so "110111111111" means that D alone is off.
        std::string s;
        for (int k = 0; k < 12; ++k)
            s += effect->Key(k) ? '1' : '0';
        return s;
    }

    std::unique_ptr<YAudioPlugin> plugin{Wibbock::YCreatePluginObject()};
    Plugin* effect = nullptr;
    int32_t first = -1;
};

TEST(WibbockAutomation, TwelveSemitoneParametersFollowThePlainOnes)
{
    Hosted h;
    ASSERT_NE(h.effect, nullptr);
    ASSERT_GE(h.first, 0);
    EXPECT_EQ(h.first, 7);  // Depth .. Formant shift come first
    EXPECT_EQ(Text(h.plugin->GetParameterNameWithoutSection(0)), "Depth");
    // The run must end after B: a second "C" here would mean the notes repeat for another octave.
    EXPECT_NE(Text(h.plugin->GetParameterNameWithoutSection(h.first + 12)), "C");
    for (int32_t k = 0; k < 12; ++k) {
        EXPECT_EQ(Text(h.plugin->GetParameterNameWithoutSection(h.first + k)), kNotes[k]);
        EXPECT_EQ(h.plugin->GetParameter(h.first + k), 1.0) << k;
        EXPECT_EQ(Text(h.plugin->GetParameterValueName(h.first + k)), "On");
        EXPECT_EQ(h.plugin->GetParameterStepCount(h.first + k), 1) << k;  // an on/off switch for the host
    }
}

TEST(WibbockAutomation, HostWritesSwitchTheKeys)
{
    Hosted h;
    // D is key 2, hence the look at keys[2] below.
    const int32_t d = h.first + 2;
    const struct {
        double value;
        const char* keys;
        const char* text;
    } writes[] = {
        {0.2, "110111111111", "Off"},
        {0.5, "110111111111", "Off"},  // not above one half
        {0.51, "111111111111", "On"},
        {0.0, "110111111111", "Off"},
        {1.0, "111111111111", "On"},
    };
    // The rows share one instance and depend on their order: 0.51 has to switch on again what 0.5
    // left off.
    for (const auto& w : writes) {
        h.plugin->SetParameter(d, w.value, false);
        EXPECT_EQ(h.Keys(), w.keys) << w.value;
        EXPECT_EQ(Text(h.plugin->GetParameterValueName(d)), w.text);
        // What is read back is the switch state, not the number written: 0.2 comes back as 0.0 and
        // 0.51 as 1.0.
        EXPECT_EQ(h.plugin->GetParameter(d), w.keys[2] == '1' ? 1.0 : 0.0);
    }
    h.plugin->SetParameter(h.first + 11, 0.0, true);  // quiet: stored all the same
    EXPECT_FALSE(h.effect->Key(11));

    // The text follows the value passed in, not the stored one: D is on at this point, yet 0.3
    // must read "Off".
    EXPECT_EQ(Text(h.plugin->GetParameterValueNameFrom01(d, 0.7)), "On");
    EXPECT_EQ(Text(h.plugin->GetParameterValueNameFrom01(d, 0.3)), "Off");
    // Parsing goes by number: 7 and -2 count as on because they are not zero, while the displayed
    // word "On" gives 0.0.
    const struct {
        const char* text;
        double value;
    } parses[] = {{"1", 1.0}, {"0", 0.0}, {"7", 1.0}, {"-2", 1.0}, {"On", 0.0}, {"", 0.0}};
    for (const auto& p : parses)
        EXPECT_EQ(h.plugin->ParseParameterValueName(d, YString(p.text)), p.value) << p.text;
}

// A key changed inside the effect reaches the host as two writes, the
// opposite value first; unchanged keys send nothing, nor do host writes.
TEST(WibbockAutomation, ChangedKeysAreReportedTwice)
{
    Hosted h;
    YTestHostAdapter host;
    h.plugin->SetHostAdapter(&host);
    h.effect->SetKey(4, false);
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[0].index, h.first + 4);
    EXPECT_EQ(host.sent[0].value, 1.0);
    EXPECT_EQ(host.sent[1].index, h.first + 4);
    EXPECT_EQ(host.sent[1].value, 0.0);

    host.sent.clear();
    h.effect->SetKey(4, false);
    EXPECT_TRUE(host.sent.empty());

    h.effect->scaleType = Plugin::Major;
    h.effect->ChooseRootNote(0);  // C major: C# D# F# G# A# go off, E comes back on
    // Only E was off before, so six keys differ from C major, and at two writes each that makes
    // 12.
    ASSERT_EQ(host.sent.size(), 12u);
    const int changed[6] = {1, 3, 4, 6, 8, 10};
    for (int i = 0; i < 6; ++i) {
        // The value after the change; E, key 4, is the one switched on, so its pair is 0.0 then
        // 1.0.
        const double now = changed[i] == 4 ? 1.0 : 0.0;
        EXPECT_EQ(host.sent[2 * i].index, h.first + changed[i]);
        EXPECT_EQ(host.sent[2 * i].value, 1.0 - now);
        EXPECT_EQ(host.sent[2 * i + 1].index, h.first + changed[i]);
        EXPECT_EQ(host.sent[2 * i + 1].value, now);
    }
    EXPECT_EQ(h.Keys(), "101011010101");

    host.sent.clear();
    // C is on in C major, so this is a real change and the silence is not due to an unchanged
    // value.
    h.plugin->SetParameter(h.first + 0, 0.0, false);
    EXPECT_TRUE(host.sent.empty());
    // host is declared after h and destroyed before it, so the plugin must let go of it here.
    h.plugin->SetHostAdapter(nullptr);
}

}  // namespace
