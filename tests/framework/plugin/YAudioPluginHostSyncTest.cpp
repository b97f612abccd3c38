// Tempo synchronisation of an oscillator: the factor per note length and
// type, rate and phase from the host's tempo and position, legacy keys.
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "framework/plugin/YAudioPluginHostSync.h"
#include "framework/plugin/YPlugin.h"

#include <string>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Writing the descriptors directly does not refresh the stored factor, so UpdateFactor has to
// follow.
void Set(YAudioPluginHostSync& sync, int32_t length, int32_t type)
{
    sync.Descriptor(1).enumeration.value = length;
    sync.Descriptor(2).enumeration.value = type;
    sync.UpdateFactor();
}

TEST(YAudioPluginHostSync, DescriptorsAndDefaults)
{
    YParameterDescriptor d[4];
    YAudioPluginHostSync sync;
    sync.CreateParameters(d);
    EXPECT_EQ(d[0].type, YParameterType::Group);
    EXPECT_EQ(d[1].enumeration.count, 15);
    EXPECT_STREQ(d[1].enumeration.items[9], "1 / 4");
    EXPECT_STREQ(d[1].enumeration.items[0], "128");
    EXPECT_STREQ(d[2].enumeration.items[2], "Dotted");
    EXPECT_EQ(d[3].real.defaultValue, 0.25);
    // The default length is a quarter note and the factor counts cycles per whole note, hence 4.
    EXPECT_EQ(sync.Factor(), 4.0);
    // The group's switch is the enabled flag.
    ASSERT_NE(d[0].group.enable, nullptr);
    *d[0].group.enable = 1;
    EXPECT_TRUE(sync.IsEnabled());
}

TEST(YAudioPluginHostSync, FactorOfEveryLengthAndType)
{
    YAudioPluginHostSync sync;
    for (int32_t length = 0; length < 15; ++length) {
        Set(sync, length, 0);
        // Each index doubles the one before, with the whole note at 7: index 9 gives 4, index 0
        // gives 1 / 128.
        EXPECT_DOUBLE_EQ(sync.Factor(), std::ldexp(1.0, length - 7)) << length;
    }
    Set(sync, 9, 2);
    EXPECT_DOUBLE_EQ(sync.Factor(), 16.0 / 3.0);
    // A triplet runs 3 / 2 as fast, so 4 becomes 6.
    Set(sync, 9, 1);
    EXPECT_DOUBLE_EQ(sync.Factor(), 6.0);
}

TEST(YAudioPluginHostSync, RateAndPhaseFollowTheHost)
{
    YAudioPluginHostSync sync;
    sync.SetEnabled(true);
    YEffectTimeInfo time;
    time.tempo = 120;
    time.position = 2;
    double phase = 0.6, rate = 0.001;
    sync.Apply(&time, phase, rate, 48000);
    // Rate is in cycles per sample. At 120 beats a minute a whole note lasts 2 seconds, so factor
    // 4 gives 2 cycles a second, and 2 / 48000 is 1 / 24000.
    EXPECT_DOUBLE_EQ(rate, 1.0 / 24000);
    EXPECT_DOUBLE_EQ(phase, 0.25);  // 2 x 4 x 0.25 + 0.25, fractional part

    time.position = -1;  // no position: only the rate
    phase = 0.6;
    sync.Apply(&time, phase, rate, 48000);
    EXPECT_EQ(phase, 0.6);
    time.tempo = -1;  // no tempo: nothing
    // A value Apply would not compute here, so any write to it would show.
    rate = 0.5;
    sync.Apply(&time, phase, rate, 48000);
    EXPECT_EQ(rate, 0.5);
    sync.SetEnabled(false);
    // The tempo is valid again, so only the switch keeps Apply from changing anything.
    time.tempo = 120;
    sync.Apply(&time, phase, rate, 48000);
    EXPECT_EQ(rate, 0.5);
    EXPECT_EQ(phase, 0.6);
}

TEST(YAudioPluginHostSync, CycleSamplesAtTheHostTempo)
{
    YAudioPluginHostSync sync;
    struct Case
    {
        double tempo;
        int32_t length, type;
        double rate;
        int32_t samples;
    };
    const Case cases[] = {
        {120, 9, 0, 48000, 24000},   // "1 / 4": a quarter note of half a second
        {120, 9, 1, 48000, 16000},   // triplets
        {90, 7, 0, 44100, 117600},   // a whole note
        {0, 9, 0, 48000, 0},         // no tempo
        {-1, 9, 0, 48000, 0},
        {120, 9, 0, 0, 0},
    };
    // The length is 240 x rate / (tempo x factor), as a whole note has 240 / tempo seconds: 240 x
    // 44100 / 90 = 117600 for the whole note. A tempo or rate of 0 or less, or a missing time
    // record, gives 0 and so never a division by zero.
    for (const Case& k : cases) {
        Set(sync, k.length, k.type);
        YEffectTimeInfo time;
        time.tempo = k.tempo;
        EXPECT_EQ(sync.GetCycleSamples(&time, k.rate), k.samples) << k.tempo << " " << k.length << " " << k.type;
    }
    EXPECT_EQ(sync.GetCycleSamples(nullptr, 48000), 0);
}

TEST(YAudioPluginHostSync, LegacyLengthKeys)
{
    struct Case {
        const char* key;
        const char* value;
        int32_t length;
    };
    // The two keys count from different origins: the first adds 4 to reach today's index, so 5
    // becomes 9, and the second adds 3, so 6 becomes 9. The result is then limited to 14, as the
    // 99 shows.
    const Case cases[] = {{"parametersynclength", "5", 9}, {"parametersynclength_", "6", 9},
                          {"parametersynclength", "-2", 2}, {"parametersynclength_", "99", 14}};
    for (const Case& c : cases) {
        YAudioPluginHostSync sync;
        YXmlItem item("settings");
        item.SetAttribute(c.key, c.value);
        EXPECT_TRUE(sync.LoadLegacy(item));
        EXPECT_EQ(sync.Length(), c.length) << c.key << "=" << c.value;
    }
    YAudioPluginHostSync sync;
    YXmlItem both("settings");
    both.SetAttribute("parametersynclength", "1");
    both.SetAttribute("parametersynclength_", "2");
    EXPECT_TRUE(sync.LoadLegacy(both));
    EXPECT_EQ(sync.Length(), 5);  // the second key wins
    // Index 5 is two halvings below the whole note: loading the old keys also refreshes the
    // factor.
    EXPECT_DOUBLE_EQ(sync.Factor(), 0.25);
    YXmlItem none("settings");
    EXPECT_FALSE(sync.LoadLegacy(none));
}

}  // namespace

namespace {

// GetCachedAttribute hands out what the HasAttribute call just before it found, so the two must
// stay together. The bytes are taken by length and need no closing zero.
std::string Key(YXmlItem& item, const char* key)
{
    if (!item.HasAttribute(YString(key)))
        return "(missing)";
    YByteData bytes = YString::ToUTF8Buffer(item.GetCachedAttribute(), false);
    return std::string(reinterpret_cast<const char*>(bytes.Bytes()), static_cast<size_t>(bytes.Length()));
}

} // namespace

TEST(YAudioPluginHostSync, StoreWritesTheLengthAlwaysAndTheRestUnlessDefault)
{
    YAudioPluginHostSync sync;
    YXmlItem item(YString("Sync"));
    // Phase is at its default and thus not written, so Store has to remove the old entry;
    // otherwise the next load would bring 0.5 back.
    item.SetAttribute(YString("Phase"), YString("0.5"));  // left from before
    sync.Store(true, item);
    // The length is stored relative to the whole note: index 9 minus 7 is 2.
    EXPECT_EQ(Key(item, "Length"), "2");
    EXPECT_EQ(Key(item, "Enabled"), "(missing)");
    EXPECT_EQ(Key(item, "Type"), "(missing)");
    EXPECT_EQ(Key(item, "Phase"), "(missing)");
    struct Case
    {
        const char* length;
        const char* type;
        int32_t index;
        int32_t loadedType;
        double factor;
    } cases[] = {
        {"2", "0", 9, 0, 4.0},        {nullptr, nullptr, 7, 0, 1.0}, {"-7", "1", 0, 1, 1.5 / 128},
        {"7", "2", 14, 2, 128 * 4.0 / 3}, {"40", "9", 14, 2, 128 * 4.0 / 3}, {"-40", "-1", 0, 0, 1.0 / 128},
    };
    for (const Case& c : cases) {
        YXmlItem e(YString("Sync"));
        if (c.length != nullptr)
            e.SetAttribute(YString("Length"), YString(c.length));
        if (c.type != nullptr)
            e.SetAttribute(YString("Type"), YString(c.type));
        e.SetAttribute(YString("Enabled"), YString("1"));
        YAudioPluginHostSync loaded;
        loaded.Store(false, e);
        EXPECT_EQ(loaded.Length(), c.index) << (c.length ? c.length : "none");
        EXPECT_EQ(loaded.Type(), c.loadedType);
        EXPECT_DOUBLE_EQ(loaded.Factor(), c.factor);
        EXPECT_TRUE(loaded.IsEnabled());
    }
}

TEST(YAudioPluginHostSync, RandomizeDrawsLengthTypeAndPhaseButKeepsEnabled)
{
    YAudioPluginHostSync sync;
    sync.SetEnabled(true);
    YFrameworkRandom::SetSeed(12345);
    uint32_t s = YFrameworkRandom::GetSeed();
    // Repeats the generator's recurrence on a copy of the seed, so the expected draws do not
    // advance the generator itself. The uint32_t arithmetic is meant to wrap.
    auto step = [&] {
        s = s * 214013u + 2531011u;
        return s >> 16;
    };
    // The order of draws matters: length, type, then phase. Length and type use all 16 bits of the
    // draw, while the phase is masked to 15 bits so that it stays within 0 to 1.
    const int32_t length = static_cast<int32_t>(step() % 15);
    const int32_t type = static_cast<int32_t>(step() % 3);
    const double phase = double(step() & 0x7FFF) / 32767.0;
    sync.Randomize();
    EXPECT_EQ(sync.Length(), length);
    EXPECT_EQ(sync.Type(), type);
    EXPECT_DOUBLE_EQ(sync.Descriptor(3).real.value, phase);
    EXPECT_TRUE(sync.IsEnabled());
    // Assign has to carry over the derived factor and the enabled flag too, not only the drawn
    // values.
    YAudioPluginHostSync copy;
    copy.Assign(sync);
    EXPECT_EQ(copy.Length(), length);
    EXPECT_DOUBLE_EQ(copy.Factor(), sync.Factor());
    EXPECT_TRUE(copy.IsEnabled());
}
