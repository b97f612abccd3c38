/*
 * Checks how parameter values travel between an effect's descriptors and the attributes of an XML
 * item, and how a loosely typed parameter name is turned into an index. StoredEffect supplies the
 * descriptors and records the callbacks, so a test sets one side, makes one store or load call and
 * inspects the other side. The name tests add adapters first, build the index next and translate
 * last. One compares with fixed indices, the other with a separate scoring function.
 */
#include "framework/io/YXmlItem.h"
#include "tests/framework/plugin/YClosestParameterName.h"
#include "tests/framework/plugin/YPluginTestSupport.h"

#include <gtest/gtest.h>

namespace {

const char* const LowHigh[2] = {"Low", "High"};
const char* const Three[3] = {"A", "B", "C"};

class StoredEffect : public YCountingEffect
{
public:
    StoredEffect()
    {
        d[0].Assign("Mix", "Mix", "", 0, 1, 0.25);
        d[1].type = YParameterType::Integer;
        d[1].identifier = YString("Steps");
        // The load test relies on 16 as the upper limit and on 4 as the default.
        d[1].integer = {1, 16, 4, 4, 0};
        d[2].type = YParameterType::Enumeration;
        d[2].identifier = YString("Mode");
        d[2].enumeration.items = LowHigh;
        d[2].enumeration.count = 2;
        d[3].type = YParameterType::Enumeration;
        d[3].identifier = YString("Shape");
        d[3].enumeration.items = Three;
        d[3].enumeration.count = 3;
        // A default other than zero lets the load test tell a real fallback from a value that was
        // merely cleared.
        d[3].enumeration.defaultIndex = 1;
        d[4].type = YParameterType::Boolean;
        d[4].identifier = YString("On");
        d[5].type = YParameterType::Text;
        d[5].identifier = YString("Label");
        d[6].type = YParameterType::NotStored;
        d[6].identifier = YString("Hidden");
        // The base keeps a pointer into this object's own array, so the descriptors must live as
        // long as the effect.
        info.parameters = d;
        info.parameterCount = 7;
    }
    void ParametersHook(YStoreRecord* record) override
    {
        // One entry per call, so comparing the whole vector checks both the direction and that the
        // hook ran exactly once.
        hookStores.push_back(record->store);
        lockHeldInHook = lockPointer == &lock;
    }
    void ParametersLoaded() override { ++loaded; }
    YParameterDescriptor d[7];
    std::vector<bool> hookStores;
    bool lockHeldInHook = false;
    int loaded = 0;
};

} // namespace

TEST(YParameterStorageTest, StoreWritesEveryStoredType)
{
    StoredEffect effect;
    // 0.125 is exact in binary, so the value read back from the text can be compared for equality.
    effect.d[0].real.value = 0.125;
    effect.d[2].enumeration.value = 1;
    effect.d[4].boolean.value = 1;
    effect.d[5].text = YString("hello");
    YXmlItem item("Settings");
    EXPECT_FALSE(effect.StoreParameters(item));
    EXPECT_EQ(YString::ToDouble(item.GetAttribute("parameterMix")), 0.125);
    EXPECT_EQ(Text(item.GetAttribute("parameterSteps")), "4");
    // An enumeration is stored by item name under a key ending in Enum: index 1 of LowHigh gives
    // "High", and the key without the ending stays unused.
    EXPECT_EQ(Text(item.GetAttribute("parameterModeEnum")), "High");
    EXPECT_FALSE(item.HasAttribute("parameterMode"));
    EXPECT_EQ(Text(item.GetAttribute("parameterOn")), "1");
    EXPECT_EQ(Text(item.GetAttribute("parameterLabel")), "hello");
    EXPECT_FALSE(item.HasAttribute("parameterHidden"));
    EXPECT_EQ(effect.hookStores, std::vector<bool>({true}));
}

TEST(YParameterStorageTest, LoadClampsAndFallsBack)
{
    StoredEffect effect;
    YXmlItem item("Settings");
    item.SetAttribute("parameterMix", "1.5");
    item.SetAttribute("parameterSteps", "99");
    item.SetAttribute("parameterModeEnum", "high");
    item.SetAttribute("parameterShape", "7");  // plain index, three items
    item.SetAttribute("parameterOn", "2");
    EXPECT_FALSE(effect.LoadParameters(item));
    EXPECT_EQ(effect.d[0].real.value, 1.0);
    EXPECT_EQ(effect.d[0].real.smoothedValue, 1.0);  // snapped after the load
    EXPECT_EQ(effect.d[1].integer.value, 16);
    EXPECT_EQ(effect.d[2].enumeration.value, 1);
    EXPECT_EQ(effect.d[2].enumeration.loadedByName, 1);
    // The index 7 is past the last of three items and is clamped to 2; loadedByName stays 0
    // because the plain attribute was used.
    EXPECT_EQ(effect.d[3].enumeration.value, 2);
    EXPECT_EQ(effect.d[3].enumeration.loadedByName, 0);
    // A boolean keeps the number it was given, so code must test it against zero and not compare
    // it with 1.
    EXPECT_EQ(effect.d[4].boolean.value, 2);
    EXPECT_EQ(effect.hookStores, std::vector<bool>({false}));
    EXPECT_EQ(effect.loaded, 1);
    EXPECT_EQ(effect.updates, 1);

    // The same effect is loaded again on purpose: it still holds 16 steps and shape 2, so absent
    // attributes must actively restore the defaults.
    YXmlItem other("Settings");
    other.SetAttribute("parameterMix", "-3");
    other.SetAttribute("parameterModeEnum", "Nowhere");
    effect.LoadParameters(other);
    EXPECT_EQ(effect.d[0].real.value, 0.0);
    EXPECT_EQ(effect.d[2].enumeration.value, 0);   // default index
    EXPECT_EQ(effect.d[1].integer.value, 4);       // missing: the default
    EXPECT_EQ(effect.d[3].enumeration.value, 1);
    EXPECT_EQ(effect.d[5].text.Length(), 0);

    YXmlItem garbage("Settings");
    // Comparisons with a NaN are false, so a NaN that slipped through the clamp would fail both
    // range checks below.
    garbage.SetAttribute("parameterMix", "nan");
    effect.LoadParameters(garbage);
    EXPECT_GE(effect.d[0].real.value, 0.0);
    EXPECT_LE(effect.d[0].real.value, 1.0);
}

namespace {

class NamedAdapter : public YAudioPlugin::AutomationAdapter
{
public:
    // Keeps the pointer and not a copy, so the text must outlive the adapter; the string literals
    // used here do.
    explicit NamedAdapter(const char* text) : text(text) {}
    YString GetName(int32_t) override { return YString(text); }
    const char* text;
};

} // namespace

TEST(YParameterStorageTest, TranslateParameterName)
{
    YTestAudioPlugin plugin;
    const char* ids[] = {"Output Gain", "Band 1 Frequency", "Band 1 Gain", "Band 2 Frequency", "Mix", "Mix Amount"};
    for (const char* id : ids)
        plugin.AddAutomationAdapter(new NamedAdapter(id));
    // Indices follow the order in which the adapters were added, which makes "Mix" number 4 in the
    // table below.
    plugin.BuildParameterIndex();
    struct Case
    {
        const char* name;
        int32_t index;
    } cases[] = {
        {"", 0},
        {"Band 2 Frequency", 3},
        {"band 2 FREQUENCY", 3},      // case ignored
        {"Frequency", 1},             // "Band 1 " put in front
        {"Band 2 Freq", 1},           // equal scores: the lower index
        {"Amount", 5},                // word-prefix score
        {"Mixture", 4},
        {"12 - 34", 0},               // no words
        {"Pu", 0},                    // only parameter 0 matches: the default answer
    };
    for (const Case& c : cases)
        EXPECT_EQ(plugin.TranslateParameterName(YString(c.name)), c.index) << c.name;
    // Without adapters the answer is 0 as well, so a result of 0 does not prove that a name
    // matched.
    YTestAudioPlugin empty;
    EXPECT_EQ(empty.TranslateParameterName(YString("Mix")), 0);
}

namespace {

// Puts nothing between the repeats: "Gain " 2000 times is 10,000 characters of separate words,
// while "Frequency" 300 times is a single word of 2,700 characters.
YString RepeatedName(const char* word, int32_t times, const char* tail)
{
    YString name;
    for (int32_t i = 0; i < times; ++i)
        name.Append(YString(word));
    return name + YString(tail);
}

} // namespace

// Names that match no identifier go to the closest one by the score of
// their words, however often a word repeats or however far it runs past
// the longest identifier.
TEST(YParameterStorageTest, TranslateParameterNameScoresEveryWord)
{
    YTestAudioPlugin plugin;
    const char* ids[] = {"Output Gain", "Band 1 Frequency", "Band 1 Gain", "Band 2 Frequency",
                         "Mix",         "Mix Amount",       "Q",           "Gain Gain"};
    for (const char* id : ids)
        plugin.AddAutomationAdapter(new NamedAdapter(id));
    plugin.BuildParameterIndex();
    const YString names[] = {
        YString("mix MIX Mix amount"),
        YString("Frequencyzzzz Frequencyyyyy quency"),
        YString("Gain-Gain_Gain Amount"),
        YString("qqqq Q q"),
        YString("Amountamountamountamount"),
        YString("Ban d1 Fre quency"),
        RepeatedName("Gain ", 2000, "Amount Amount Amount"),
        RepeatedName("a m o u n t ", 500, "Frequency"),
        RepeatedName("Frequency", 300, " x"),
    };
    for (const YString& name : names) {
        const int32_t expected = YClosestParameterByMatchScore(plugin, name);
        // 0 is also the answer for no match, so each name is chosen to have a winner above it.
        EXPECT_GT(expected, 0);
        // The failure message shows the first 60 characters only, since some names run to
        // thousands.
        EXPECT_EQ(plugin.TranslateParameterName(name), expected) << Text(name.Mid(0, 60));
    }
}
