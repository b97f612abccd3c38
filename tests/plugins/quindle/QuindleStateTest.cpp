// The equalizer's state: the stored keys, the round trip, documents of the
// old three-band version, clamping on load, and a corrupt host document.
#include "tests/plugins/quindle/QuindleTestSupport.h"

#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "framework/plugin/YHostStateDocument.h"
#include "plugins/quindle/QuindleDeliverable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace QuindleTest;
using Plugin = QuindleAudioEffectPlugin;

// Saves and loads settings along two paths and inspects the result on both sides. The first tests
// call the effect's store and load operations with an XML item, then read its attributes through
// Attribute or the engine's bands directly. The last test goes through whole plug-in objects and
// the host state document, where values are seen as normalized parameters. Band fields hold log10
// of the frequency and a width derived from Q, so the checks convert between these and the stored
// text.
std::string Text(const YString& s)
{
    std::string out;
    // Each unit is cut to one char, so only ASCII text comes through unchanged; the keys and
    // values compared here are ASCII.
    for (int32_t i = 0; i < s.Length(); ++i)
        out.push_back(static_cast<char>(s.UnitAt(i)));
    return out;
}

std::string Attribute(YXmlItem& item, const char* name)
{
    // The getter takes no name and relies on the HasAttribute call just before it. The marker text
    // keeps a missing attribute apart from one stored with an empty value.
    return item.HasAttribute(name) ? Text(item.GetCachedAttribute()) : std::string("<absent>");
}

void Store(Effect& effect, YXmlItem& item)
{
    // The item travels as an address in the first call value; the caller keeps ownership and finds
    // the result in it afterwards.
    effect.Call(YPluginOperation::StoreParameters, reinterpret_cast<intptr_t>(&item));
}

void Load(Effect& effect, YXmlItem& item)
{
    effect.Call(YPluginOperation::LoadParameters, reinterpret_cast<intptr_t>(&item));
}

TEST(QuindleState, StoresTheKeysAndOmitsDefaults)
{
    Effect effect(44100);
    // Band 1 gets values away from the defaults while band 0 stays untouched, so the two stored
    // points show what is written and what is left out.
    auto& bands = effect.object->GetEngine().bands;
    bands[1].enabled = true;
    bands[1].order = 2;
    bands[1].harmonicsDepth = -0.25;
    bands[1].harmonicsMaxCount = 4;
    bands[1].harmonicsSemitones = 7;
    bands[1].left = false;
    bands[1].harmonics[3] = false;
    YXmlItem item("settings");
    Store(effect, item);

    // Only the start is compared, which leaves the number of decimals open.
    EXPECT_EQ(Attribute(item, "parameterdepth").substr(0, 3), "1.0");
    EXPECT_NE(Attribute(item, "parametergain"), "<absent>");
    EXPECT_NE(Attribute(item, "parameterSoftSaturation"), "<absent>");
    // Marks the gains as full values; a three-band document without this key has its gains doubled
    // on load.
    EXPECT_EQ(Attribute(item, "halfgain"), "0");
    EXPECT_EQ(Attribute(item, "AutoListenEnabled"), "<absent>");
    EXPECT_NE(item.FindSubItem("Areas"), nullptr);
    EXPECT_NE(item.FindSubItem("Analyzer"), nullptr);
    YXmlItem* graph = item.FindSubItem("Graph");
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetSubItemCount(), 6);

    YXmlItem& first = *graph->GetSubItem(0);  // a default low shelf, off
    EXPECT_EQ(Attribute(first, "enabled"), "0");
    EXPECT_EQ(Attribute(first, "type"), "LowShelf");
    EXPECT_EQ(Attribute(first, "q"), "0.707107");
    // The x attribute is log10 of the frequency, here about 1.7296 for 53.6513 Hz.
    EXPECT_NEAR(std::stod(Attribute(first, "x")), std::log10(53.6513), 1e-4);
    for (const char* key : {"Order", "Harmonics.Depth", "Harmonics.MaxCount", "Harmonics.Semitones", "L", "R"})
        EXPECT_EQ(Attribute(first, key), "<absent>") << key;
    // The flags are written even when all are on, because a flag missing from an existing element
    // loads as off.
    YXmlItem* flags = first.FindSubItem("Harmonics");
    ASSERT_NE(flags, nullptr);
    EXPECT_EQ(Attribute(*flags, "Item0"), "1");
    EXPECT_EQ(Attribute(*flags, "Item9"), "1");

    YXmlItem& second = *graph->GetSubItem(1);
    // On is the default for a stored point, so only a disabled band writes the key, as the first
    // point does.
    EXPECT_EQ(Attribute(second, "enabled"), "<absent>");
    EXPECT_EQ(Attribute(second, "Order"), "2");
    EXPECT_DOUBLE_EQ(std::stod(Attribute(second, "Harmonics.Depth")), -0.25);
    EXPECT_EQ(Attribute(second, "Harmonics.MaxCount"), "4");
    EXPECT_DOUBLE_EQ(std::stod(Attribute(second, "Harmonics.Semitones")), 7.0);
    EXPECT_EQ(Attribute(second, "L"), "0");
    EXPECT_EQ(Attribute(second, "R"), "<absent>");
    EXPECT_EQ(Attribute(*second.FindSubItem("Harmonics"), "Item3"), "0");
    EXPECT_EQ(Attribute(*graph->GetSubItem(5), "type"), "HighShelf");

    effect.object->GetEngine().autoListen = true;
    YXmlItem again("settings");
    Store(effect, again);
    EXPECT_EQ(Attribute(again, "AutoListenEnabled"), "1");
}

TEST(QuindleState, RoundTripsEveryBandField)
{
    Effect a(48000), b(48000);
    auto& bands = a.object->GetEngine().bands;
    for (int32_t i = 0; i < 6; ++i) {
        // The values differ from band to band and stay inside the ranges, so a mix-up between
        // bands shows and clamping does not interfere. Frequencies run from 100 to 3600 Hz and
        // gains from -8 to 9.5 dB.
        bands[i] = MakeBand(i + 2, 100.0 * (i + 1) * (i + 1), 3.5 * i - 8, 0.5 + i, i % 3);
        bands[i].enabled = i % 2 == 0;
        bands[i].harmonicsDepth = 0.1 * i;
        bands[i].harmonicsMaxCount = 9 - i;
        bands[i].harmonicsSemitones = 5 + i;
        bands[i].harmonics[i] = false;
        bands[i].right = i != 4;
    }
    // The loop gave this band type 7; with 8 here the types covered are 2 to 6 and 8.
    bands[5].type = 8;
    a.object->GetEngine().autoListen = true;
    a.SetPlain(Plugin::Gain, -3.5);
    a.SetPlain(Plugin::SoftSaturation, 0.25);
    YXmlItem item("settings");
    Store(a, item);
    Load(b, item);
    const auto& loaded = b.object->GetEngine().bands;
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(loaded[i].frequency, bands[i].frequency, 1e-11) << i;  // 12 decimals
        EXPECT_DOUBLE_EQ(loaded[i].gain, bands[i].gain) << i;
        // Q is stored with six decimals, so the width is compared through the Q it stands for and
        // not bit for bit.
        EXPECT_NEAR(BandQ(loaded[i]), BandQ(bands[i]), 1e-6) << i;
        EXPECT_EQ(loaded[i].type, bands[i].type) << i;
        EXPECT_EQ(loaded[i].enabled, bands[i].enabled) << i;
        EXPECT_EQ(loaded[i].order, bands[i].order) << i;
        EXPECT_DOUBLE_EQ(loaded[i].harmonicsDepth, bands[i].harmonicsDepth) << i;
        EXPECT_EQ(loaded[i].harmonicsMaxCount, bands[i].harmonicsMaxCount) << i;
        EXPECT_DOUBLE_EQ(loaded[i].harmonicsSemitones, bands[i].harmonicsSemitones) << i;
        // The right channel is off for index 4 alone, which tests both states of the flag.
        EXPECT_EQ(loaded[i].right, bands[i].right) << i;
        for (int32_t n = 0; n < 10; ++n)
            EXPECT_EQ(loaded[i].harmonics[n], bands[i].harmonics[n]) << i << " flag " << n;
    }
    EXPECT_TRUE(b.object->GetEngine().autoListen);
    EXPECT_DOUBLE_EQ(b.object->GetInfo().Parameter(Plugin::Gain)->real.value, -3.5);
    EXPECT_DOUBLE_EQ(b.object->GetInfo().Parameter(Plugin::SoftSaturation)->real.value, 0.25);
    EXPECT_EQ(b.object->GetEngine().FilterCount(), a.object->GetEngine().FilterCount());
}

TEST(QuindleState, OldThreeBandDocuments)
{
    // No graph and no old keys: every band off.
    {
        Effect effect(44100);
        YXmlItem item("settings");
        item.SetAttribute("halfgain", "0");
        Load(effect, item);
        for (const Band& b : effect.object->GetEngine().bands)
            EXPECT_FALSE(b.enabled);
        EXPECT_EQ(effect.object->GetEngine().FilterCount(), 0);
    }
    // The three-band form without "halfgain": gains doubled.
    for (bool half : {true, false}) {
        Effect effect(44100);
        YXmlItem item("settings");
        item.SetAttribute("parameterlowfreq", "120");
        item.SetAttribute("parameterlowgain", "3");
        item.SetAttribute("parameterlowq", "0.7071");
        item.SetAttribute("parameterlowshelf", "1");
        item.SetAttribute("parametermidfreq", "1500");
        item.SetAttribute("parametermiddlegain", "-4.5");
        item.SetAttribute("parametermiddleq", "2");
        item.SetAttribute("parametermidq", "9");  // not a key of the old form
        item.SetAttribute("parameterhighfreq", "9000");
        item.SetAttribute("parameterhighgain", "15");
        if (!half)
            item.SetAttribute("halfgain", "0");
        Load(effect, item);
        const auto& bands = effect.object->GetEngine().bands;
        const double k = half ? 2.0 : 1.0;
        // The three old bands land at indexes 0, 3 and 5; the other three must stay off.
        EXPECT_TRUE(bands[0].enabled);
        EXPECT_EQ(bands[0].type, 1);
        EXPECT_NEAR(std::pow(10.0, bands[0].frequency), 120.0, 1e-9);
        EXPECT_DOUBLE_EQ(bands[0].gain, 3.0 * k);
        EXPECT_NEAR(BandQ(bands[0]), 0.7071, 1e-9);
        EXPECT_TRUE(bands[3].enabled);
        EXPECT_EQ(bands[3].type, 0);
        EXPECT_DOUBLE_EQ(bands[3].gain, -4.5 * k);
        // Were the stray key with the value 9 read, it would show here.
        EXPECT_NEAR(BandQ(bands[3]), 2.0, 1e-9);
        EXPECT_TRUE(bands[5].enabled);
        EXPECT_EQ(bands[5].type, 0);  // "parameterhighshelf" missing: a peak
        EXPECT_DOUBLE_EQ(bands[5].gain, half ? 24.0 : 15.0);  // 30 dB clamped
        EXPECT_NEAR(BandQ(bands[5]), 1.0, 1e-9);               // the old default Q
        for (int32_t i : {1, 2, 4})
            EXPECT_FALSE(bands[i].enabled);
    }
}

TEST(QuindleState, StoredValuesAreClampedAndDefaulted)
{
    struct Row
    {
        const char* key;
        const char* value;
    };
    Effect effect(44100);
    YXmlItem item("settings");
    item.SetAttribute("halfgain", "0");
    YXmlItem* graph = item.AddSubItem("Graph");
    // Each inner list is one point and its position picks the band; the empty list makes a point
    // without attributes.
    const std::vector<std::vector<Row>> points = {
        {{"x", "9"}, {"y", "100"}, {"q", "0.707107"}, {"type", "Bogus"}, {"Order", "99"}},
        {{"x", "abc"}, {"y", "-60"}, {"q", "20"}, {"type", "Notch"}, {"Harmonics.MaxCount", "-3"}},
        {{"q", "0.05"}, {"enabled", "0"}, {"Harmonics.Depth", "7"}, {"Harmonics.Semitones", "300"}},
        {{"q", "40"}, {"L", "0"}},
        {{"q", "0.01"}},
        {},
        {{"x", "3"}},  // a seventh point is ignored
    };
    for (const auto& rows : points) {
        YXmlItem* p = graph->AddSubItem("point");
        for (const Row& r : rows)
            p->SetAttribute(r.key, r.value);
    }
    YXmlItem* flags = graph->GetSubItem(3)->AddSubItem("Harmonics");
    flags->SetAttribute("Item0", "1");
    flags->SetAttribute("Item1", "0");
    flags->AddSubItem("Item1")->SetAttribute("value", "1");  // the element wins over the attribute
    Load(effect, item);
    const auto& b = effect.object->GetEngine().bands;
    // An x of 9 would mean 10^9 Hz, so it is held at the upper limit of 20 kHz.
    EXPECT_DOUBLE_EQ(b[0].frequency, std::log10(20000.0));
    EXPECT_DOUBLE_EQ(b[0].gain, 24.0);
    // The width is ((Q - 20) / 19.95)^4: for Q 0.707107 the quotient is about -0.96706 and its
    // fourth power about 0.8746.
    EXPECT_NEAR(b[0].width, 0.8746168546, 1e-6);
    EXPECT_EQ(b[0].type, 0);
    EXPECT_EQ(b[0].order, 9);  // the ten orders are 0..9
    EXPECT_TRUE(b[0].enabled);
    EXPECT_DOUBLE_EQ(b[1].frequency, std::log10(20.0));  // unparsable reads 0
    EXPECT_DOUBLE_EQ(b[1].gain, -24.0);
    // Q 20 makes the numerator zero and is the narrow end of the scale.
    EXPECT_NEAR(b[1].width, 0.0, 1e-15);
    EXPECT_EQ(b[1].type, 8);
    EXPECT_EQ(b[1].harmonicsMaxCount, 1);  // 1..10
    // Q 0.05 gives a quotient of exactly -1 on paper, hence width 1 within rounding.
    EXPECT_NEAR(b[2].width, 1.0, 1e-12);
    EXPECT_FALSE(b[2].enabled);
    EXPECT_DOUBLE_EQ(b[2].harmonicsDepth, 1.0);
    EXPECT_DOUBLE_EQ(b[2].harmonicsSemitones, 48.0);
    // The even power loses the sign, so Q values beyond either end overshoot: 40 gives about 1.010
    // and 0.01 about 1.008, and both are held at 1.
    EXPECT_DOUBLE_EQ(b[3].width, 1.0);  // Q 40 maps above 1
    EXPECT_FALSE(b[3].left);
    EXPECT_TRUE(b[3].harmonics[0]);
    EXPECT_TRUE(b[3].harmonics[1]);
    EXPECT_FALSE(b[3].harmonics[2]);  // absent in a "Harmonics" element: off
    EXPECT_DOUBLE_EQ(b[4].width, 1.0);
    EXPECT_DOUBLE_EQ(b[5].width, 1.0);  // no "q": width 1
    EXPECT_TRUE(b[5].harmonics[9]);     // no "Harmonics" element: as reset
    for (const Band& band : b) {
        EXPECT_GE(band.width, 0.0);
        EXPECT_LE(band.width, 1.0);
    }
    // What is written back is in range too.
    YXmlItem stored("settings");
    Store(effect, stored);
    YXmlItem* storedGraph = stored.FindSubItem("Graph");
    ASSERT_NE(storedGraph, nullptr);
    ASSERT_GE(storedGraph->GetSubItemCount(), 2);
    EXPECT_EQ(Attribute(*storedGraph->GetSubItem(0), "Order"), "9");
    EXPECT_EQ(Attribute(*storedGraph->GetSubItem(1), "Harmonics.MaxCount"), "1");
}

// Through the plug-in object: the host state document restores the bands,
// and a corrupt document fails with a message and keeps the settings.
TEST(QuindleState, HostDocumentRoundTripAndCorruptDocument)
{
    std::unique_ptr<YAudioPlugin> source(Quindle::YCreatePluginObject());
    std::unique_ptr<YAudioPlugin> target(Quindle::YCreatePluginObject());
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);
    // Three plug-in parameters come first, then seven per band, 45 in all. Within a band, offset 0
    // is the switch and offset 2 the gain. Gains map 0 to 1 onto -24 to +24 dB, so 0.75 is -24 +
    // 0.75 * 48 = 12.
    source->SetParameter(3 + 7 * 3 + 2, 0.75, false);  // band 4 +12 dB
    source->SetParameter(3 + 7 * 1 + 0, 1.0, false);   // band 2 on
    source->SetParameter(1, 0.25, false);              // Gain -12 dB
    YMemoryStream stream;
    YString error;
    ASSERT_TRUE(YHostStateDocument::Produce(*source, stream, error)) << Text(error);
    // A copy of the produced bytes, used whole for the round trip and by halves for the damaged
    // document.
    std::vector<uint8_t> bytes(stream.Data(), stream.Data() + stream.GetSize());
    ASSERT_TRUE(YHostStateDocument::Consume(*target, bytes.data(), static_cast<int64_t>(bytes.size()), error))
        << Text(error);
    for (int32_t i = 0; i < 45; ++i)
        EXPECT_NEAR(target->GetParameter(i), source->GetParameter(i), 1e-6) << i;  // Q has six decimals

    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2));
    // Moves the gain away from the 0.75 held in the document, so a partial load of the cut copy
    // would show as a change.
    target->SetParameter(3 + 7 * 3 + 2, 0.5, false);
    const double before = target->GetParameter(3 + 7 * 3 + 2);
    // Cleared first, so that the message found afterwards must come from this failing call.
    error = YString();
    EXPECT_FALSE(YHostStateDocument::Consume(*target, cut.data(), static_cast<int64_t>(cut.size()), error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_DOUBLE_EQ(target->GetParameter(3 + 7 * 3 + 2), before);
    const char garbage[] = "<settings><Graph><point x=";
    // The size leaves out the terminating zero of the literal, so the text ends in the middle of
    // an attribute.
    EXPECT_FALSE(YHostStateDocument::Consume(*target, garbage, sizeof(garbage) - 1, error));
    EXPECT_DOUBLE_EQ(target->GetParameter(3 + 7 * 3 + 2), before);
}

}  // namespace
