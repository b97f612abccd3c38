/*
 * Checks the adapters that let a host see plugin settings as numbers in 0..1 and as text. A host
 * number goes through SetValue into a descriptor or into an envelope or generator object, and the
 * effect is told of the change; GetValue, GetValueName and ParseValueName go the other way or
 * between text and number. The tests add the adapter to a plugin and build its index before using
 * it, then compare the stored field, the list of changes the effect received and the queued editor
 * refreshes. The later tests predict random draws and count table renderings during ramps.
 */
#include "framework/dsp/YADSR.h"
#include "framework/dsp/YSignalGenerator.h"
#include "framework/plugin/YParameterClasses.h"
#include "framework/plugin/YSpecialParameters.h"
#include "tests/framework/plugin/YPluginTestSupport.h"

#include <gtest/gtest.h>

#include "framework/core/YValueText.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const ThreeItems[3] = {"Low", "Mid", "High"};

// Attaches a new adapter to the descriptor and registers it with the plugin. The adapter works on
// the caller's descriptor, so tests can change its fields afterwards and see the effect. The 4 is
// the number the effect later reports as changed. A holder is needed just for tests that expect
// editor refreshes.
template <class Parameter>
Parameter* Make(YTestAudioPlugin& plugin, YCountingEffect& effect, YParameterDescriptor& d, YControl** holder = nullptr)
{
    Parameter* p = new Parameter;
    p->Attach(&plugin, &effect, holder, &d, 4, YString());
    plugin.AddAutomationAdapter(p);
    plugin.BuildParameterIndex();
    return p;
}

} // namespace

TEST(YParameterClassesTest, FloatCurvesAndTexts)
{
    YTestAudioPlugin plugin;
    YCountingEffect effect;
    YParameterDescriptor d;
    d.Assign("Freq", "Freq", "", 20, 20000, 20000);
    // With this curve the position is raised to the fourth power: 0.5 gives 0.0625 of the span, so
    // the value is 20 + 0.0625 * 19980 = 1268.75. Parsing that number below leads back to 0.5.
    d.real.curve = 2;
    ParameterFloat* p = Make<ParameterFloat>(plugin, effect, d);
    EXPECT_DOUBLE_EQ(p->GetValue(0), 1.0);
    p->SetValue(0, 0.5, false);
    EXPECT_DOUBLE_EQ(d.real.value, 20 + 0.0625 * 19980);
    EXPECT_EQ(effect.changed, std::vector<int32_t>({4}));
    d.real.value = d.real.defaultValue;
    EXPECT_DOUBLE_EQ(p->GetDefaultValue(0), p->GetValue(0));

    YParameterDescriptor plain;
    plain.Assign("Mix", "Mix", "", 0, 1, 0.5);
    ParameterFloat* q = Make<ParameterFloat>(plugin, effect, plain);
    EXPECT_EQ(Text(q->GetValueName(0)), "0.500000");
    // The format sets two decimals and appends the unit; it does not scale, so 0.25 reads "0.25 %"
    // and not "25 %".
    plain.format = YString("{0.2} %");
    EXPECT_EQ(Text(q->GetValueNameFrom01(0, 0.25)), "0.25 %");

    // While holding, the ramp goes to the ramp value and a host's write to
    // the value; ending the hold keeps the host's write.
    q->SetInterpolating(0, true);
    q->SetRampValue(0, 0.75);
    q->SetValue(0, 0.25, true);
    EXPECT_EQ(plain.real.rampValue, 0.75);
    EXPECT_EQ(plain.real.value, 0.25);
    q->SetInterpolating(0, false);
    EXPECT_EQ(plain.flags & YParameterFlag::Holding, 0u);
    EXPECT_EQ(plain.real.value, 0.25);
    EXPECT_DOUBLE_EQ(q->GetValue(0), 0.25);

    // Clamped both ways: values outside the range never reach the effect.
    q->SetValue(0, 1.7, true);
    EXPECT_EQ(plain.real.value, 1.0);
    EXPECT_EQ(q->ParseValueName(0, "3"), 1.0);
    // -50 lies below the minimum of 20. Undoing the curve takes a fourth root, which is not a
    // number for a negative fraction, so the value must be clamped before the root is taken.
    EXPECT_EQ(p->ParseValueName(0, "-50"), 0.0);
    EXPECT_FALSE(std::isnan(p->ParseValueName(0, "-50")));
    EXPECT_DOUBLE_EQ(p->ParseValueName(0, "1268.75"), 0.5);
}

TEST(YParameterClassesTest, FullUpdateFlagAndQuietSets)
{
    YTestAudioPlugin plugin;
    YCountingEffect effect;
    YParameterDescriptor d;
    d.Assign("Gain", "Gain", "", 0, 1, 0);
    ParameterFloat* p = Make<ParameterFloat>(plugin, effect, d);
    EXPECT_FALSE(effect.GetInfo().HasFlags(YPluginInfoFlag::UpdatePending));
    // A quiet write stores the value but leaves the effect without a notice or a pending update.
    // The loud write that follows sends the same 0.5 and still requests the update, so the request
    // does not depend on the value having changed.
    p->SetValue(0, 0.5, true);
    EXPECT_TRUE(effect.changed.empty());
    EXPECT_FALSE(effect.GetInfo().HasFlags(YPluginInfoFlag::UpdatePending));
    p->SetValue(0, 0.5, false);
    EXPECT_TRUE(effect.GetInfo().HasFlags(YPluginInfoFlag::UpdatePending));  // 0x20 is set by default
    effect.ProcessPendingUpdate();
    EXPECT_EQ(effect.updates, 1);
    // An editor holder queues a refresh.
    YControl* panel = nullptr;
    YParameterDescriptor e;
    e.Assign("Other", "Other", "", 0, 1, 0);
    ParameterFloat* r = Make<ParameterFloat>(plugin, effect, e, &panel);
    EXPECT_FALSE(plugin.HasEditorRefreshes());
    r->SetValue(0, 0.1, false);
    EXPECT_TRUE(plugin.HasEditorRefreshes());
}

// Conversion cuts off the fraction instead of rounding. 0.29 * 100 is slightly below 29 in
// floating point, so 28 is stored, and the text for 0.29 must say 28 too or the host would show a
// value the effect does not use.
TEST(YParameterClassesTest, IntegerTruncates)
{
    YTestAudioPlugin plugin;
    YCountingEffect effect;
    YParameterDescriptor d;
    d.type = YParameterType::Integer;
    d.integer = {0, 100, 10, 10, 0};
    ParameterInt* p = Make<ParameterInt>(plugin, effect, d);
    struct Case
    {
        double x;
        int32_t stored;
    } cases[] = {{0.29, 28}, {0.7, 70}, {1.0, 100}, {0.0, 0}, {2.0, 100}};
    for (const Case& c : cases) {
        p->SetValue(0, c.x, true);
        EXPECT_EQ(d.integer.value, c.stored) << c.x;
    }
    EXPECT_EQ(p->GetType(0), 2);
    EXPECT_DOUBLE_EQ(p->GetDefaultValue(0), 0.1);
    EXPECT_EQ(Text(p->GetValueNameFrom01(0, 0.29)), "28");
    // The number at the start of the text is read and the unit ignored; -40 is then clamped to the
    // minimum, and 40 of 100 gives 0.4.
    EXPECT_DOUBLE_EQ(p->ParseValueName(0, "-40 units"), 0.0);
    EXPECT_DOUBLE_EQ(p->ParseValueName(0, "40 units"), 0.4);
}

// The two directions use different steps. Writing cuts 0..1 into three equal parts: 0.33 * 3 =
// 0.99 gives item 0, 0.34 * 3 = 1.02 gives item 1, and 1.0 would give 3 and is held at 2. Reading
// spreads the items from end to end, so item 1 of 3 is 1 / 2 = 0.5, which falls into the middle
// part when written again.
TEST(YParameterClassesTest, EnumerationIndexFromNormalised)
{
    YTestAudioPlugin plugin;
    YCountingEffect effect;
    YParameterDescriptor d;
    d.type = YParameterType::Enumeration;
    d.enumeration.items = ThreeItems;
    d.enumeration.count = 3;
    ParameterEnum* p = Make<ParameterEnum>(plugin, effect, d);
    struct Case
    {
        double x;
        int32_t index;
    } cases[] = {{0.0, 0}, {0.33, 0}, {0.34, 1}, {0.67, 2}, {1.0, 2}};
    for (const Case& c : cases) {
        p->SetValue(0, c.x, true);
        EXPECT_EQ(d.enumeration.value, c.index) << c.x;
        EXPECT_EQ(Text(p->GetValueNameFrom01(0, c.x)), Text(YString::YStringCopy8Bit(ThreeItems[c.index])));
    }
    d.enumeration.value = 1;
    EXPECT_DOUBLE_EQ(p->GetValue(0), 0.5);
    EXPECT_DOUBLE_EQ(p->ParseValueName(0, "hIGH"), 1.0);  // case ignored
    // Text that matches no item gives 0, the same result as the first item.
    EXPECT_DOUBLE_EQ(p->ParseValueName(0, "none"), 0.0);
    EXPECT_EQ(p->GetType(0), 3);
}

TEST(YParameterClassesTest, SwitchesAndGroups)
{
    YTestAudioPlugin plugin;
    YCountingEffect effect;
    YParameterDescriptor d;
    d.type = YParameterType::Boolean;
    ParameterBool* p = Make<ParameterBool>(plugin, effect, d);
    // The boundary belongs to the upper side: 0.5 is on and 0.49 is off, both for a stored value
    // and for a text asked for without storing.
    p->SetValue(0, 0.5, true);
    EXPECT_EQ(Text(p->GetValueName(0)), "On");
    p->SetValue(0, 0.49, true);
    EXPECT_EQ(Text(p->GetValueName(0)), "Off");
    EXPECT_EQ(Text(p->GetValueNameFrom01(0, 0.5)), "On");
    EXPECT_EQ(Text(p->GetValueNameFrom01(0, 0.49)), "Off");
    EXPECT_EQ(p->ParseValueName(0, "1"), 1.0);
    EXPECT_EQ(p->ParseValueName(0, "On"), 0.0);
    EXPECT_EQ(p->GetDefaultValue(0), 0.5);

    uint8_t enable = 0;
    YParameterDescriptor g;
    g.type = YParameterType::Group;
    // The group's state lives in a byte outside the descriptor, which has to outlive the adapter's
    // use. Writing 0.9 stores 1 there, so reading gives 1.0 and not the number written.
    g.group.enable = &enable;
    ParameterGroup* q = Make<ParameterGroup>(plugin, effect, g);
    q->SetValue(0, 0.9, false);
    EXPECT_EQ(enable, 1);
    EXPECT_EQ(q->GetValue(0), 1.0);
    EXPECT_EQ(q->GetType(0), 4);
}

// The section passed to Attach and the descriptor's group text end up in different places: the
// name carries the section in brackets, the section text joins both, and the identifier puts the
// group text in front of the name. The name without section drops the bracketed part.
TEST(YParameterClassesTest, NamesSectionsAndIdentifiers)
{
    YTestAudioPlugin plugin;
    YCountingEffect effect;
    YParameterDescriptor d;
    d.Assign("Gain", "Gain", "", 0, 1, 0);
    d.groupText = YString("Band 2");
    ParameterFloat* p = new ParameterFloat;
    p->Attach(&plugin, &effect, nullptr, &d, 0, YString("Output"));
    plugin.AddAutomationAdapter(p);
    plugin.BuildParameterIndex();
    EXPECT_EQ(Text(p->GetName(0)), "Gain (Output)");
    EXPECT_EQ(Text(p->GetSection(0)), "Band 2 - Output");
    EXPECT_EQ(Text(p->GetID(0)), "Band 2 Gain (Output)");
    EXPECT_EQ(Text(plugin.GetParameterNameWithoutSection(0)), "Gain");
}

TEST(YParameterClassesTest, CustomParametersCallTheirCallbacksEvenWhenQuiet)
{
    YTestAudioPlugin plugin;
    YParameterDescriptor d;
    d.Assign("MultiParameter 1", "MultiParameter 1", "", 0, 1, 0.5);
    ParameterFloatCustom* p = new ParameterFloatCustom;
    p->descriptor = &d;
    plugin.AddAutomationAdapter(p);
    plugin.BuildParameterIndex();
    // The callback captures nothing, so its counter has to be static. A static keeps its value
    // between runs of the test, hence the separate reset.
    static int calls = 0;
    calls = 0;
    p->callbacks.Add(0, [](intptr_t, const YOnNotifyParams& params) {
        ++calls;
        EXPECT_NE(params.data, 0);
    });
    p->SetValue(0, 0.3, true);
    p->SetValue(0, 0.4, false);
    EXPECT_EQ(calls, 2);
    // Two writes have run the callback twice, but neither has queued an editor refresh; that
    // depends on refreshEditor, set next.
    EXPECT_FALSE(plugin.HasEditorRefreshes());
    p->refreshEditor = 1;
    p->SetValue(0, 0.6, false);
    EXPECT_TRUE(plugin.HasEditorRefreshes());
}

TEST(YParameterClassesTest, EnvelopeConversions)
{
    YTestAudioPlugin plugin;
    YCountingEffect effect;
    YADSR envelope;
    ParameterADSR* p = new ParameterADSR;
    p->effect = &effect;
    p->object = &envelope;
    p->name = YString("Env");
    plugin.AddAutomationAdapter(p);
    plugin.BuildParameterIndex();
    EXPECT_EQ(plugin.GetTotalParameterCount(), 11);
    // Times cover 0..10 seconds with a fourth-power curve: 1000 ms is 0.1 of the span, and its
    // fourth root is about 0.562. Shapes cover -1..1, so -50 % becomes (-0.5 + 1) / 2 = 0.25.
    EXPECT_NEAR(p->ParseValueName(1, "1000 ms"), std::pow(0.1, 0.25), 1e-12);
    EXPECT_NEAR(p->ParseValueName(5, "50.0%"), 0.5, 1e-12);
    EXPECT_NEAR(p->ParseValueName(7, "-50.0%"), 0.25, 1e-12);
    p->SetValue(1, 0.5, false);
    EXPECT_DOUBLE_EQ(envelope.Attack, 10 * 0.0625);
    EXPECT_DOUBLE_EQ(p->GetValue(1), 0.5);
    // The envelope reports -1 instead of the number of the parameter that was written.
    EXPECT_EQ(effect.changed, std::vector<int32_t>({-1}));
    p->SetValue(10, 0.25, false);  // the reserved value: no notice
    EXPECT_EQ(p->GetValue(10), 0.25);
    EXPECT_EQ(effect.changed.size(), 1u);
    p->SetValue(8, 0.0, false);
    EXPECT_EQ(envelope.DecayShape, -1.0);
    EXPECT_EQ(Text(p->GetName(0)), "Env delay");
}

// The framework generator's draws after a seed: states, 15-bit values.
struct Draws
{
    // Seeds the real generator and copies its state. The draws below advance the copy alone, so
    // the adapter's Randomize still starts from the seed and meets the same numbers, provided
    // nothing else draws in between.
    explicit Draws(uint32_t seed)
    {
        YFrameworkRandom::SetSeed(seed);
        state = YFrameworkRandom::GetSeed();
    }
    // Unsigned arithmetic wraps at 32 bits, which the sequence depends on. Next takes 15 bits from
    // the upper half and divides by 32767, so both 0 and 1 can occur.
    uint32_t NextState() { return state = state * 214013u + 2531011u; }
    double Next() { return double((NextState() >> 16) & 0x7FFF) / 32767.0; }
    uint32_t state = 0;
};

TEST(YParameterClassesTest, RandomisingDrawsTheEnvelopeShapesSquaredAndTheMorphSecond)
{
    YTestAudioPlugin plugin;
    YCountingEffect effect;
    YADSR envelope;
    envelope.Delay = 0.25;
    ParameterADSR* a = new ParameterADSR;
    a->effect = &effect;
    a->object = &envelope;
    YSignalGenerator generator;
    generator.shape = 7.5;
    generator.stepDepth = 0.5;
    ParameterSignalGenerator* g = new ParameterSignalGenerator;
    g->effect = &effect;
    g->object = &generator;
    plugin.AddAutomationAdapter(a);
    plugin.AddAutomationAdapter(g);
    plugin.BuildParameterIndex();

    Draws d(4711);
    // The order of these declarations is the order of drawing, and initialisers within one
    // declaration run from left to right. Swapping two of them gives each the other's number.
    // Squaring favours short times: a draw of 0.5 gives a quarter of the factor.
    const double attack = 0.1 * std::pow(d.Next(), 2), hold = 0.01 * std::pow(d.Next(), 2);
    const double decay = 0.1 * std::pow(d.Next(), 2), release = 10 * std::pow(d.Next(), 2);
    const double sustain = d.Next(), smoothing = std::pow(d.Next(), 2);
    double shapes[3];
    for (double& shape : shapes)
    {
        const double r = d.Next();
        // Each shape uses two draws, the size first and then one bit for the sign, so a shape of
        // either sign leans towards 0.
        shape = ((d.NextState() >> 16) & 1 ? -1.0 : 1.0) * r * r;
    }
    a->Randomize(1.0);
    EXPECT_DOUBLE_EQ(envelope.Attack, attack);
    EXPECT_DOUBLE_EQ(envelope.Hold, hold);
    EXPECT_DOUBLE_EQ(envelope.Decay, decay);
    EXPECT_DOUBLE_EQ(envelope.Release, release);
    EXPECT_DOUBLE_EQ(envelope.Sustain, sustain);
    EXPECT_DOUBLE_EQ(envelope.Smoothing, smoothing);
    EXPECT_DOUBLE_EQ(envelope.AttackShape, shapes[0]);
    EXPECT_DOUBLE_EQ(envelope.DecayShape, shapes[1]);
    EXPECT_DOUBLE_EQ(envelope.ReleaseShape, shapes[2]);
    // Delay is not randomised and keeps the value set above, even at the full amount.
    EXPECT_DOUBLE_EQ(envelope.Delay, 0.25);

    // Both passes restart from the same seed, but the second begins with the values left by the
    // first. At 0.2 the shape's position moves by at most 0.2 from 0.5, so the shape stays within
    // 4.5..10.5.
    for (const double amount : {0.2, 1.0})
    {
        Draws e(99);
        const double before = generator.shape, steps = generator.stepDepth;
        const double shape = 15 * std::clamp(before / 15 + 2 * amount * (e.Next() - 0.5), 0.0, 1.0);
        // This draw is used up but not compared. Leaving it out would shift the morph and step
        // draws by one.
        e.Next();
        const double morph = e.Next();
        const double r = e.Next();
        // Below the full amount the step depth moves around its old value, by at most 0.05 at 0.2.
        // At 1 the old value is dropped and the draw is raised to the power of 20, which keeps the
        // result small: 0.9 gives about 0.12.
        const double step = amount < 1 ? steps + 2 * amount * (r - 0.5) / 4 : std::pow(r, 20);
        g->Randomize(amount);
        EXPECT_DOUBLE_EQ(generator.shape, shape) << amount;
        EXPECT_DOUBLE_EQ(generator.envelopeDepth, morph) << amount;
        EXPECT_DOUBLE_EQ(generator.stepDepth, step) << amount;
    }
}

TEST(YParameterClassesTest, SignalGeneratorConversions)
{
    YTestAudioPlugin plugin;
    YCountingEffect effect;
    YSignalGenerator generator;
    ParameterSignalGenerator* p = new ParameterSignalGenerator;
    p->effect = &effect;
    p->object = &generator;
    p->name = YString("LFO");
    plugin.AddAutomationAdapter(p);
    plugin.BuildParameterIndex();
    // Shapes run over 0..15, so 7.5 is the position 0.5, and the typed "3" further down is 3 / 15
    // = 0.2.
    generator.shape = 7.5;
    EXPECT_DOUBLE_EQ(p->GetValue(0), 0.5);
    EXPECT_EQ(Text(p->GetValueName(0)), Text(YShapeMixToText(7.5)));
    p->SetValue(2, 0.25, true);
    EXPECT_EQ(generator.stepDepth, 0.25);
    // The write was quiet, yet the effect is told, unlike with a plain float parameter.
    EXPECT_EQ(effect.changed, std::vector<int32_t>({-1}));
    EXPECT_TRUE(p->IsInterpolated(3));
    EXPECT_EQ(Text(p->GetName(3)), "LFO smoothness");
    EXPECT_DOUBLE_EQ(p->ParseValueName(0, "3"), 0.2);
}

// A ramp step renders the table and tells the effect only when it wrote
// values the table was not rendered from.
TEST(YParameterClassesTest, SignalGeneratorRampStepsRenderOnlyWhatChanged)
{
    YTestAudioPlugin plugin;
    YCountingEffect effect;
    YSignalGenerator generator;
    generator.smoothness = 0.5;
    // Rendering first makes the table agree with the fields. Otherwise the first step below would
    // have a reason to render even though it writes the present values.
    generator.Render();
    ParameterSignalGenerator* p = new ParameterSignalGenerator;
    p->effect = &effect;
    p->object = &generator;
    plugin.AddAutomationAdapter(p);
    plugin.BuildParameterIndex();
    const std::vector<float> before(generator.Table(), generator.Table() + YSignalGeneratorTableSize + 1);
    const auto tableChanged = [&] {
        return !std::equal(before.begin(), before.end(), generator.Table());
    };

    // The values the table shows: nothing to do.
    p->SetRampValue(0, p->GetValue(0));
    p->SetRampValue(3, p->GetValue(3));
    p->EndRampWrites();
    EXPECT_TRUE(effect.changed.empty());
    EXPECT_FALSE(tableChanged());

    // A new shape position renders and is reported once.
    p->SetRampValue(0, 0.5);
    p->EndRampWrites();
    EXPECT_EQ(effect.changed, std::vector<int32_t>({-1}));
    EXPECT_TRUE(tableChanged());
    EXPECT_EQ(generator.shape, 7.5);
    // The same step again, and a step with no writes, report nothing more.
    p->SetRampValue(0, 0.5);
    p->EndRampWrites();
    p->EndRampWrites();
    EXPECT_EQ(effect.changed, std::vector<int32_t>({-1}));

    // An owner that rewrote the table has it rendered again.
    generator.TableForWriting()[0] = 5.0f;
    p->SetRampValue(0, 0.5);
    p->EndRampWrites();
    EXPECT_EQ(effect.changed, std::vector<int32_t>({-1, -1}));
    EXPECT_NE(generator.Table()[0], 5.0f);
}
