// The utility's descriptor table (ids are storage keys), its value texts and
// its state: every setting, the expression text included, stored and loaded
// back into a fresh instance.
#include "tests/plugins/nustrel/NustrelTestSupport.h"

#include "framework/core/YValueText.h"
#include "framework/io/YXmlItem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace NustrelTest;

// Row i is checked against descriptor i, so a parameter added or moved in the plugin needs its row
// at the same position, and the count of 30 in the assertion and in the loop has to follow.
TEST(NustrelParameters, TableHoldsThirtyDescriptorsInStorageOrder)
{
    // Only Real rows have their range, default and curve compared. The zeros in the other rows are
    // filler, and the 0 to 10000 of DelaySamples is not read by the loop, which is why its maximum
    // gets a separate check after it.
    struct Row
    {
        const char* id;
        const char* name;
        int32_t type;
        uint32_t flags;
        double minimum, maximum, defaultValue;
        int32_t curve;
    };
    constexpr int32_t R = YParameterType::Real, G = YParameterType::Group, B = YParameterType::Boolean,
                      E = YParameterType::Enumeration, I = YParameterType::Integer, T = YParameterType::Text;
    const Row rows[] = {
        {"", "Basic", G, 0x61, 0, 0, 0, 0},
        {"Volume", "Volume", R, 0x03, 0, 1, 1, 0},
        {"Gain", "Gain", R, 0x03, -24, 24, 0, 0},
        {"panorama", "Panorama", R, 0x03, -1, 1, 0, 0},
        {"InvertLeft", "Invert left channel", B, 0x01, 0, 0, 0, 0},
        {"InvertRight", "Invert right channel", B, 0x01, 0, 0, 0, 0},
        {"SwapLeftRight", "Swap left and right channels", B, 0x01, 0, 0, 0, 0},
        {"DCBlocker", "DC blocker", G, 0x01, 0, 0, 0, 0},
        {"DCBlockerQuality", "Quality", R, 0x01, 0, 1, 0.5, 0},
        {"DCBlockerAttenuation", "Attenuation", E, 0x01, 0, 0, 0, 0},
        {"DelayEnabled", "Delay", G, 0xA1, 0, 0, 0, 0},
        {"DelaySamples", "Samples", I, 0x21, 0, 10000, 0, 0},
        {"DelayMilliseconds", "Milliseconds", R, 0x29, 0, 10, 0, 2},
        {"RMSEnabled", "RMS", G, 0x21, 0, 0, 0, 0},
        {"RMSLength", "Length", R, 0x21, 0, 1, 0.01, 1},
        {"RMSHold", "Hold", R, 0x61, 0, 1, 0, 2},
        {"EnvelopeEnabled", "Envelope", G, 0xA1, 0, 0, 0, 0},
        {"Attack", "Attack", R, 0x61, 0, 1, 0.01, 2},
        {"Release", "Release", R, 0x61, 0, 1, 0.1, 2},
        {"MathEnabled", "Math", G, 0x61, 0, 0, 0, 0},
        {"Add", "Add", R, 0x61, -1, 1, 0, 0},
        {"Exp", "Exp", R, 0x61, 0, 1, 0, 0},
        {"Log", "Log", R, 0x61, 0, 1, 0, 0},
        {"Base", "Base", E, 0x01, 0, 0, 0, 0},
        {"ExpressionEnabled", "Expression", G, 0xA1, 0, 0, 0, 0},
        {"Expression", "Expression", T, 0x61, 0, 0, 0, 0},
        {"Param1", "Parameter 1", R, 0x61, 0, 1, 0, 0},
        {"Param2", "Parameter 2", R, 0x61, 0, 1, 0, 0},
        {"Coder", "Coder", G, 0x61, 0, 0, 0, 0},
        {"CoderMode", "Mode", E, 0x01, 0, 0, 0, 0},
    };
    Plugin plugin;
    // Fatal on purpose: the loop dereferences Parameter(i) for thirty indices, so a different
    // count must stop the test here.
    ASSERT_EQ(plugin.GetInfo().ParameterCount(), 30);
    for (int32_t i = 0; i < 30; ++i) {
        const Row& row = rows[i];
        const YParameterDescriptor& d = *plugin.GetInfo().Parameter(i);
        EXPECT_EQ(Narrow(d.identifier), row.id) << i;
        EXPECT_EQ(Narrow(d.name), row.name) << i;
        EXPECT_EQ(d.type, row.type) << i;
        // Just the low byte is compared; a change in the higher flag bits passes unnoticed.
        EXPECT_EQ(d.flags & 0xFF, row.flags) << i;
        EXPECT_FALSE(d.help.IsEmpty()) << i;
        if (row.type == R) {
            EXPECT_EQ(d.real.minimum, row.minimum) << i;
            EXPECT_EQ(d.real.maximum, row.maximum) << i;
            EXPECT_EQ(d.real.defaultValue, row.defaultValue) << i;
            // Nothing has been loaded or set yet, so the current value must still equal the
            // default.
            EXPECT_EQ(d.real.value, row.defaultValue) << i;
            EXPECT_EQ(d.real.curve, row.curve) << i;
        }
        // Panel switches start off; the Basic caption has none.
        if (row.type == G) {
            // Two booleans are compared: at index 0 the switch pointer must be null, at any other
            // group it must be set. For DCBlocker, index 7, both sides are false.
            EXPECT_EQ(d.group.enable == nullptr, i == 0) << i;
            // The check above does not end the test when it fails, so the pointer is tested again
            // before it is dereferenced.
            if (d.group.enable != nullptr) {
                EXPECT_EQ(*d.group.enable, 0) << i;
            }
        }
    }
    // Integer, text and enumeration contents have no column in the rows, so selected ones are
    // checked one at a time.
    EXPECT_EQ(plugin.Descriptor(Plugin::DelaySamples).integer.maximum, 10000);
    EXPECT_EQ(Narrow(plugin.Descriptor(Plugin::ExpressionText).text), "x");
    EXPECT_EQ(plugin.Descriptor(Plugin::DCBlockerAttenuation).enumeration.count, 6);
    EXPECT_STREQ(plugin.Descriptor(Plugin::DCBlockerAttenuation).enumeration.items[5], "-36dB / octave");
    EXPECT_STREQ(plugin.Descriptor(Plugin::Base).enumeration.items[1], "e");
    EXPECT_STREQ(plugin.Descriptor(Plugin::CoderMode).enumeration.items[1], "Mono+Stereo -> Left+Right");
    EXPECT_EQ(plugin.GetInfo().flags.load() & 0x04, 0x04u);
}

TEST(NustrelParameters, ValueTexts)
{
    Plugin plugin;
    // Formats a value: it is written straight into the descriptor, then the converter, given no
    // typed input, fills out with the text. Without a converter out stays empty.
    auto text = [&](int32_t index, double value) {
        YParameterDescriptor& d = plugin.Descriptor(index);
        d.real.value = value;
        YString out;
        if (d.converter != nullptr)
            d.converter(out, d, YString(), 0);
        return Narrow(out);
    };
    // The volume parameter is the square root of the gain, so 0.5 is shown as the gain 0.5 * 0.5 =
    // 0.25.
    EXPECT_EQ(text(Plugin::Volume, 0.5), Narrow(YVolumeToText(0.25)));
    EXPECT_EQ(text(Plugin::Volume, 0.0), "silence");
    EXPECT_EQ(text(Plugin::Panorama, -0.5), Narrow(YPanToText(-0.5)));
    EXPECT_EQ(text(Plugin::DCBlockerQuality, 0.5), Narrow(YPercentToText(0.5)));
    EXPECT_EQ(text(Plugin::DelayMilliseconds, 0.0015), Narrow(YTimeToText(0.0015)));
    // The opposite direction: the converter parses the typed text and stores the result in the
    // descriptor, which is read back. There is no null check, so use it only with parameters that
    // have a converter.
    auto typed = [&](int32_t index, const char* input) {
        YParameterDescriptor& d = plugin.Descriptor(index);
        YString out;
        d.converter(out, d, YString(input), 0);
        return d.real.value;
    };
    // -12 dB is a gain of about 0.251, whose square root, about 0.501, is what gets stored.
    EXPECT_NEAR(typed(Plugin::Volume, "-12"), std::sqrt(std::pow(10.0, -12.0 / 20)), 1e-12);
    EXPECT_DOUBLE_EQ(typed(Plugin::Panorama, "-30"), -0.3);
    // 500 percent would be 5, beyond the maximum, so the value is held at 1.
    EXPECT_DOUBLE_EQ(typed(Plugin::Panorama, "500"), 1.0);
    // Typed numbers count as milliseconds while the value is in seconds: 250 becomes 0.25.
    EXPECT_DOUBLE_EQ(typed(Plugin::DelayMilliseconds, "250"), 0.25);
    EXPECT_DOUBLE_EQ(typed(Plugin::Param1, "40"), 0.4);
}

TEST(NustrelParameters, StateRoundTripsEverySetting)
{
    Effect a(48000, 2);
    a.Set(Plugin::Volume, 0.7);
    a.Set(Plugin::Gain, -3.5);
    a.Set(Plugin::Panorama, 0.25);
    a.SetSwitch(Plugin::InvertRight, true);
    a.SetSwitch(Plugin::DCBlocker, true);
    a.SetItem(Plugin::DCBlockerAttenuation, 4);
    a.SetSwitch(Plugin::DelayEnabled, true);
    a.SetInteger(Plugin::DelaySamples, 123);
    a.SetSwitch(Plugin::ExpressionEnabled, true);
    a.SetText("x*p1 + 0.1*y1");
    a.Set(Plugin::Param1, 0.6);
    a.SetItem(Plugin::CoderMode, 3);
    YXmlItem stored("state");
    a.plugin.StoreParameters(stored);
    EXPECT_EQ(Narrow(stored.GetAttribute("parameterExpression")), "x*p1 + 0.1*y1");
    // An enumeration also stores its item's text under a key ending in Enum; item 3 was chosen
    // above.
    EXPECT_EQ(Narrow(stored.GetAttribute("parameterCoderModeEnum")), "Left+Right -> Stereo");

    Effect b(48000, 2);
    b.plugin.LoadParameters(stored);
    b.Prepare();
    // Storing b again and comparing attributes shows that loading lost nothing, without reading
    // each descriptor by type.
    YXmlItem again("state");
    b.plugin.StoreParameters(again);
    for (int32_t i = 0; i < Plugin::ParameterCount; ++i) {
        const YString key = YString("parameter") + b.plugin.Descriptor(i).identifier;
        EXPECT_EQ(Narrow(again.GetAttribute(key)), Narrow(stored.GetAttribute(key))) << i;
    }
    // These two look past the descriptors: the loaded text and delay must have reached the
    // processing state.
    EXPECT_TRUE(b.plugin.ExpressionActive());
    EXPECT_EQ(b.plugin.DelayLength(0), 123);
    // The same settings process alike (both freshly prepared).
    a.Prepare();
    Signal in = TestSignal(2, 400, 48000);
    // The comparison is exact, with no tolerance, so both instances must start from the same state
    // and receive the same input.
    EXPECT_EQ(a.Run(in), b.Run(in));
}

} // namespace
