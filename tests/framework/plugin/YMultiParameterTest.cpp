/*
 * Checks how a multiparameter turns one position in 0..1 into values for several plugin
 * parameters, and how that position is typed, switched, copied and stored. The movement tests add
 * an adapter to a test plugin, build the parameter index, set the multiparameter's owner and then
 * read the adapter's values after Apply, ParseValueText or AdvanceSwitch. The index is built after
 * the adapter is added, because targets name their parameter by number. The storage tests write
 * with Store(..., true) and read back with Store(..., false). The lock test runs typing and switch
 * movement side by side against one processing lock.
 */
#include "framework/plugin/YMIDIController.h"
#include "framework/plugin/YMultiParameter.h"
#include "tests/framework/plugin/YPluginTestSupport.h"

#include "framework/core/YValueText.h"
#include "framework/io/YXmlItem.h"

#include <gtest/gtest.h>

// The rows show how each mode keeps its result inside 0..1. UpAndDown at 0.1 with range 1 swings
// by 0.1 both ways, as far as the nearer end allows. FullRange keeps its width of 0.5 and shifts
// the window: 0.1 gives 0..0.5, while 0.5 gives 0.25..0.75. DownOnly from 0.3 would reach -0.2 and
// stops at 0. Interval runs from value to maximum and takes no notice of the range of 0. The
// unknown mode 9 returns the value unchanged.
TEST(YMultiParameterTest, TransferPerRangeMode)
{
    struct Case
    {
        int32_t mode;
        double value, maximum, range;
        double low, high;  // outputs at a = -1 and a = +1
    } cases[] = {
        {YRangeMode::UpAndDown, 0.1, 0, 1.0, 0.0, 0.2},
        {YRangeMode::FullRange, 0.1, 0, 0.5, 0.0, 0.5},
        {YRangeMode::FullRange, 0.5, 0, 0.5, 0.25, 0.75},
        {YRangeMode::UpOnly, 0.1, 0, 0.5, 0.1, 0.6},
        {YRangeMode::DownOnly, 0.3, 0, 0.5, 0.3, 0.0},
        {YRangeMode::Interval, 0.2, 0.8, 0, 0.2, 0.8},
        {9, 0.4, 0, 0, 0.4, 0.4},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(YMultiParameterTransfer(-1, c.value, c.maximum, c.range, c.mode, false), c.low, 1e-12) << c.mode;
        EXPECT_NEAR(YMultiParameterTransfer(1, c.value, c.maximum, c.range, c.mode, false), c.high, 1e-12) << c.mode;
        // Invert swaps the ends.
        EXPECT_NEAR(YMultiParameterTransfer(1, c.value, c.maximum, c.range, c.mode, true), c.low, 1e-12) << c.mode;
    }
    EXPECT_EQ(Text(YRangeModeName(4)), "Interval");
    EXPECT_EQ(YParseMultiParameterMode(YString("trigger")), 2);
    // A word that names no value mode gives 0 instead of an error.
    EXPECT_EQ(YParseMultiParameterValueMode(YString("nothing")), 0);
}

// Sets up three targets on one adapter with three parameters: a plain interval 0.2..0.6, an
// inverted one that borrows the first target's range, and a disabled one. Tests built on this
// fixture rely on these numbers.
class YMultiParameterApplyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        target = new YTestAdapter(3);
        plugin.AddAutomationAdapter(target);
        plugin.BuildParameterIndex();
        m.owner = &plugin;
        YMultiParameterTarget* first = m.FirstTarget();
        first->target = 0;
        first->rangeMode = YRangeMode::Interval;
        first->value.real.value = 0.2;
        first->maximum.real.value = 0.6;
        auto second = std::make_unique<YMultiParameterTarget>();
        second->target = 1;
        // This target's own value and maximum are left as constructed, so a result of 0.2 or 0.6
        // can come only from the first target's range.
        second->useFirstRange = true;
        second->invert = true;
        m.targets.push_back(std::move(second));
        auto third = std::make_unique<YMultiParameterTarget>();
        third->target = 2;
        third->enabled = false;
        m.targets.push_back(std::move(third));
    }
    // The multiparameter keeps a plain pointer to this plugin. Members are destroyed in reverse
    // order of declaration, so declaring the plugin first lets it outlive the multiparameter.
    YTestAudioPlugin plugin;
    YTestAdapter* target;
    YMultiParameter m{0};
};

TEST_F(YMultiParameterApplyTest, ApplyMovesEnabledTargets)
{
    // Position 1 is the upper end: the first target gets 0.2 + 1 * 0.4 = 0.6, and the inverted
    // second one gets the lower end, 0.2. The set count of 2 shows that the disabled target
    // received no write at all, not merely a write of 0.
    m.value.real.value = 1.0;
    EXPECT_TRUE(m.Apply(false));
    EXPECT_NEAR(target->values[0], 0.6, 1e-12);
    EXPECT_NEAR(target->values[1], 0.2, 1e-12);  // first range, own invert
    EXPECT_EQ(target->values[2], 0.0);           // disabled: untouched
    EXPECT_EQ(target->sets, 2);

    // While learning, Apply reports false and writes nothing, so the count stays at 2 although the
    // position has changed from 1 to 0.
    m.learning = true;
    m.value.real.value = 0.0;
    EXPECT_FALSE(m.Apply(false));
    EXPECT_EQ(target->sets, 2);
}

TEST_F(YMultiParameterApplyTest, PercentTextSetsTheValueAndSends)
{
    YTestHostAdapter host;
    plugin.SetHostAdapter(&host);
    ParameterFloatCustom* adapter = new ParameterFloatCustom;
    adapter->descriptor = &m.value;
    plugin.AddAutomationAdapter(adapter);
    // The value's own adapter joins after the fixture built the index, so the index is built again
    // before the sent change is compared with the adapter's first index.
    plugin.BuildParameterIndex();
    m.valueAdapter = adapter;
    // Typing "25" sets the position to 0.25, moves the first target to 0.2 + 0.25 * 0.4 = 0.3 and
    // sends the host one change. That change carries the multiparameter's position, not the
    // target's value.
    m.ParseValueText(YString("25"));
    EXPECT_DOUBLE_EQ(m.value.real.value, 0.25);
    EXPECT_NEAR(target->values[0], 0.3, 1e-12);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].index, adapter->firstIndex);
    EXPECT_DOUBLE_EQ(host.sent[0].value, 0.25);
    EXPECT_EQ(Text(m.ValueTextOf(0.5)), Text(YPercentToText(0.5)));
}

TEST_F(YMultiParameterApplyTest, ByFirstParameterFindsThePositionByBisection)
{
    // The first target maps 0..1 onto 0.2..0.6 of its parameter; a typed
    // 0.5 needs the position 0.75.
    class Reader : public YTestAdapter
    {
    public:
        // Typed text is taken as the plain parameter value, so the number typed can be compared
        // directly with the first target's interval.
        Reader() : YTestAdapter(3) {}
        double ParseValueName(int32_t, const YString& text) override { return YString::ToDouble(text); }
    };
    YTestAudioPlugin p;
    p.AddAutomationAdapter(new Reader);
    p.BuildParameterIndex();
    // The fixture's targets still carry the numbers 0 to 2, which now address the parameters of
    // this plugin's reader instead of the fixture's adapter.
    m.owner = &p;
    m.valueMode = YMultiParameterValueMode::ByFirstParameter;
    m.ParseValueText(YString("0.5"));
    // The position follows from 0.2 + 0.75 * 0.4 = 0.5. The tolerance is wider than elsewhere
    // because the search closes in on the position instead of solving for it.
    EXPECT_NEAR(m.value.real.value, 0.75, 1e-8);
    double before = m.value.real.value;
    // The first target reaches 0.6 at most, so no position yields 0.9. The old position must
    // survive exactly, not jump to the nearest end.
    m.ParseValueText(YString("0.9"));  // out of reach: ignored
    EXPECT_EQ(m.value.real.value, before);
}

// Press changes the value at once, while switchPosition follows over the switch time as
// AdvanceSwitch is fed samples. The target parameter follows switchPosition, not the value.
TEST(YMultiParameterSwitchTest, SwitchAndTriggerMovement)
{
    YTestAudioPlugin plugin;
    YTestAdapter* target = new YTestAdapter(1);
    plugin.AddAutomationAdapter(target);
    plugin.BuildParameterIndex();
    YMultiParameter m(1);
    m.owner = &plugin;
    m.mode = YMultiParameterMode::Switch;
    m.sampleRate = 48000;
    // One second at 48000 samples per second makes each sample worth 1/48000 of the way, so 24000
    // samples move the position by 0.5.
    m.switchTime.real.value = 1.0;
    m.FirstTarget()->rangeMode = YRangeMode::Interval;
    m.FirstTarget()->value.real.value = 0.0;
    m.FirstTarget()->maximum.real.value = 1.0;

    m.Press();
    EXPECT_TRUE(m.IsSwitchOn());
    EXPECT_EQ(m.value.real.value, 1.0);
    m.AdvanceSwitch(24000);
    EXPECT_NEAR(m.switchPosition, 0.5, 1e-12);
    EXPECT_NEAR(target->values[0], 0.5, 1e-12);
    m.AdvanceSwitch(24000);
    EXPECT_FALSE(m.switching);
    EXPECT_EQ(m.switchPosition, 1.0);
    m.AdvanceSwitch(1000);  // not switching: nothing moves
    EXPECT_EQ(m.switchPosition, 1.0);
    m.Press();
    EXPECT_FALSE(m.IsSwitchOn());
    // One sample more than the full way: the position has to stop exactly at 0 and end the
    // movement instead of running below the range.
    m.AdvanceSwitch(48001);
    EXPECT_EQ(m.switchPosition, 0.0);
    EXPECT_FALSE(m.switching);

    // Host automation of the value switches the button.
    m.value.real.value = 0.8;
    // The value was written directly, without Press. SyncSwitch compares it with the button, finds
    // 0.8 to mean on, and starts the movement that Press would have started.
    m.SyncSwitch();
    EXPECT_TRUE(m.switching);
    EXPECT_TRUE(m.IsSwitchOn());

    YMultiParameter t(2);
    t.owner = &plugin;
    t.mode = YMultiParameterMode::Trigger;
    t.sampleRate = 48000;
    t.switchTime.real.value = 1.0;
    t.Press();
    EXPECT_EQ(t.value.real.value, 0.0);  // a trigger's value stays 0
    // A trigger goes up and comes back from a single press. At the top, after 48000 samples, it is
    // still switching, and the next 48000 samples bring it back to 0 and end it.
    t.AdvanceSwitch(48000);
    EXPECT_EQ(t.switchPosition, 1.0);
    EXPECT_TRUE(t.switching);
    t.AdvanceSwitch(48000);
    EXPECT_EQ(t.switchPosition, 0.0);
    EXPECT_FALSE(t.switching);

    // Learning also holds the switch still: neither the press nor the samples after it move the
    // position away from 0.
    t.learning = true;
    t.Press();
    t.AdvanceSwitch(10000);
    EXPECT_EQ(t.switchPosition, 0.0);
}

// All three times are shorter than a sample: 0, 0.000048 and 0.5 samples at 48000. Such a switch
// must land exactly on 1 in the first call, even when that call brings 0 samples. Dividing samples
// by time would give 0/0 for the zero time, and no movement for the others.
TEST(YMultiParameterSwitchTest, ASwitchTimeBelowOneSampleSwitchesAtOnce)
{
    YTestAudioPlugin plugin;
    YTestAdapter* target = new YTestAdapter(1);
    plugin.AddAutomationAdapter(target);
    plugin.BuildParameterIndex();
    for (double seconds : {0.0, 1e-9, 0.5 / 48000}) {
        for (int32_t samples : {0, 1, 64}) {
            YMultiParameter m(1);
            m.owner = &plugin;
            m.mode = YMultiParameterMode::Switch;
            m.sampleRate = 48000;
            m.switchTime.real.value = seconds;
            m.FirstTarget()->rangeMode = YRangeMode::Interval;
            m.FirstTarget()->value.real.value = 0.0;
            m.FirstTarget()->maximum.real.value = 1.0;
            m.Press();
            m.AdvanceSwitch(samples);
            EXPECT_FALSE(m.switching) << seconds << " " << samples;
            EXPECT_EQ(m.switchPosition, 1.0) << seconds << " " << samples;
            EXPECT_EQ(target->values[0], 1.0) << seconds << " " << samples;
        }
    }
}

// The copy starts with three targets and the source has two, so the copy has to drop one as well
// as overwrite the rest. Its first target must remain the same object, with new contents, so
// pointers to it stay valid.
TEST(YMultiParameterCopyTest, CopyFromMakesAnExactCopyAndKeepsTheFirstTargetObject)
{
    YMultiParameter source(0), copy(1);
    source.name = "Sweep";
    source.group = "Filter";
    source.info = "Moves the cutoff";
    source.mode = YMultiParameterMode::Trigger;
    source.valueMode = YMultiParameterValueMode::ByFirstParameter;
    source.value.real.value = 0.3;
    source.value.real.defaultValue = 0.7;
    source.switchTime.real.value = 2.5;
    source.enableSwitch.boolean.value = 1;
    source.FirstTarget()->target = 4;
    source.FirstTarget()->rangeMode = YRangeMode::DownOnly;
    source.targets.push_back(std::make_unique<YMultiParameterTarget>());
    source.targets.back()->target = 7;
    source.targets.back()->invert = true;
    YMultiParameterTarget* first = copy.FirstTarget();
    copy.targets.push_back(std::make_unique<YMultiParameterTarget>());
    copy.targets.push_back(std::make_unique<YMultiParameterTarget>());
    copy.CopyFrom(source);
    EXPECT_EQ(copy.FirstTarget(), first);
    ASSERT_EQ(copy.targets.size(), 2u);
    // The further targets are held by unique_ptr, so the copy needs objects of its own; equal
    // contents at a different address show that.
    EXPECT_NE(copy.targets[1].get(), source.targets[1].get());
    EXPECT_EQ(copy.FirstTarget()->target, 4);
    EXPECT_EQ(copy.FirstTarget()->rangeMode, YRangeMode::DownOnly);
    EXPECT_EQ(copy.targets[1]->target, 7);
    EXPECT_TRUE(copy.targets[1]->invert);
    EXPECT_EQ(Text(copy.name), "Sweep");
    EXPECT_EQ(Text(copy.group), "Filter");
    EXPECT_EQ(Text(copy.info), "Moves the cutoff");
    EXPECT_EQ(copy.mode, YMultiParameterMode::Trigger);
    EXPECT_EQ(copy.valueMode, YMultiParameterValueMode::ByFirstParameter);
    EXPECT_EQ(copy.value.real.value, 0.3);
    EXPECT_EQ(copy.value.real.defaultValue, 0.7);
    EXPECT_EQ(copy.switchTime.real.value, 2.5);
    EXPECT_EQ(copy.enableSwitch.boolean.value, 1);
    // The copy's number and host parameter name stay its own.
    EXPECT_EQ(copy.number, 1);
    EXPECT_EQ(Text(copy.value.name), "MultiParameter 2");
}

// A host types a multiparameter's value on its user-interface thread while
// the audio thread, holding the processing lock for a block, moves a switch.
// The target parameter takes the processing lock itself, as the equalizer's
// band parameters do.
TEST(YMultiParameterLockTest, TypedValuesAndSwitchStepsKeepTheLockOrder)
{
    // Stands for a parameter that guards its own writes. The audio loop arrives here with the
    // processing lock already held by its thread, so the lock has to allow the same thread to
    // enter again; the typing loop arrives without having taken it.
    class LockingAdapter : public YTestAdapter
    {
    public:
        explicit LockingAdapter(YAudioPlugin& plugin) : YTestAdapter(2), plugin(plugin) {}
        void SetValue(int32_t local, double value, bool quiet) override
        {
            // Held until the base class has stored the value, so a typed write and a switch step
            // cannot change the adapter at the same time.
            YScopedLock hold(&plugin.GetProcessingLock());
            YTestAdapter::SetValue(local, value, quiet);
        }
        double ParseValueName(int32_t, const YString& text) override { return YString::ToDouble(text); }
        YAudioPlugin& plugin;
    };
    // Both rows type the same two positions, once as percents and once as values of the first
    // parameter. Its interval is 0..1, so the value 0.25 is also the position 0.25.
    struct Case
    {
        int32_t valueMode;
        const char* low;
        const char* high;
    } cases[] = {
        {YMultiParameterValueMode::Percents, "25", "75"},
        {YMultiParameterValueMode::ByFirstParameter, "0.25", "0.75"},
    };
    // A wrong lock order shows only when the two loops meet at the wrong moment, so they are
    // repeated many times.
    constexpr int32_t Rounds = 2000;
    for (const Case& c : cases) {
        YTestAudioPlugin plugin;
        auto* target = new LockingAdapter(plugin);
        plugin.AddAutomationAdapter(target);
        plugin.BuildParameterIndex();
        YMultiParameter typed(0);
        typed.owner = &plugin;
        typed.valueMode = c.valueMode;
        typed.FirstTarget()->target = 0;
        typed.FirstTarget()->rangeMode = YRangeMode::Interval;
        typed.FirstTarget()->value.real.value = 0.0;
        typed.FirstTarget()->maximum.real.value = 1.0;
        YMultiParameter moving(1);
        moving.owner = &plugin;
        moving.mode = YMultiParameterMode::Switch;
        moving.FirstTarget()->target = 1;
        // A long switch time keeps the switch moving through all rounds: at 48000 samples per
        // second, 60 seconds are 2880000 samples, and the loop uses 2000.
        moving.switchTime.real.value = 60.0;
        moving.Press();

        auto userInterface = [&] {
            for (int32_t i = 0; i < Rounds; ++i) {
                // The host's text-to-value call goes through the converter.
                YString output;
                // The multiparameter's address travels as an integer, from which the converter
                // finds the object to set. The object therefore has to live until the last call
                // has returned.
                YMultiParameter::ValueConverter(output, typed.value, YString(i % 2 != 0 ? c.high : c.low),
                                                reinterpret_cast<intptr_t>(&typed));
            }
        };
        auto audio = [&] {
            for (int32_t i = 0; i < Rounds; ++i) {
                YScopedLock block(&plugin.GetProcessingLock());
                moving.AdvanceSwitch(1);
            }
        };
        // Two threads waiting for each other would never reach a comparison, so the loops run
        // under a watchdog. The checks below read what both loops wrote and need both to have
        // ended.
        YRunWithWatchdog({userInterface, audio}, "typing a multiparameter value beside the audio thread");
        // The last round is 1999, an odd number, so the high text is typed last and both ways of
        // typing end at 0.75.
        EXPECT_NEAR(typed.value.real.value, 0.75, 1e-8) << c.valueMode;
        EXPECT_NEAR(target->values[0], 0.75, 1e-8) << c.valueMode;
        // Each round moves the switch by one sample, so the expected value is 2000 steps of 1 /
        // (60 * sampleRate). A lost step would show here.
        EXPECT_NEAR(target->values[1], Rounds / (60.0 * moving.sampleRate), 1e-12) << c.valueMode;
        EXPECT_TRUE(moving.switching);
    }
}

TEST(YMultiParameterStorageTest, TargetRoundTripOmitsDefaults)
{
    YTestAudioPlugin plugin;
    YMultiParameterTarget t;
    YXmlItem fresh("Parameter");
    t.targetName = YString("Gain");
    // The stored default of the maximum is 1, so it is set to that here to be left out of the
    // item. The name and the range mode are written even so.
    t.maximum.real.value = 1.0;
    t.Store(fresh, true, &plugin);
    EXPECT_EQ(fresh.GetAttributeCount(), 2);  // ParameterName and FullRange
    EXPECT_EQ(Text(fresh.GetAttribute("FullRange")), "0");

    t.enabled = false;
    t.value.real.value = 0.3;
    t.maximum.real.value = 0.5;  // the fresh object's value differs from the stored default
    t.rangeMode = 3;
    t.invert = true;
    YXmlItem item("Parameter");
    t.Store(item, true, &plugin);
    EXPECT_EQ(Text(item.GetAttribute("ParameterEnabled")), "0");
    YMultiParameterTarget u;
    // Loading works without a plugin: the fields come from the item alone.
    u.Store(item, false, nullptr);
    EXPECT_FALSE(u.enabled);
    EXPECT_DOUBLE_EQ(u.value.real.value, 0.3);
    EXPECT_DOUBLE_EQ(u.maximum.real.value, 0.5);
    EXPECT_EQ(u.rangeMode, 3);
    EXPECT_TRUE(u.invert);
    YMultiParameterTarget v;
    YXmlItem empty("Parameter");
    v.Store(empty, false, nullptr);
    EXPECT_DOUBLE_EQ(v.maximum.real.value, 1.0);  // a missing attribute: the stored default
}

// Slots are filled without gaps. The unnamed third multiparameter is skipped, so the fourth lands
// in slot 2 and gets controller 22, a number that follows the slot and not the multiparameter. The
// first one is assigned although it has no name, and the controller 7 set beforehand is kept.
TEST(YMultiParameterStorageTest, DefaultMIDIControllers)
{
    YMIDIController controllers[YMIDIControllerCount];
    controllers[0].controller = 7;
    YMultiParameter a(0), b(1), c(2), d(3);
    b.name = YString("Drive");
    d.name = YString("Tone");
    YMultiParameter* const all[YMultiParameterCount] = {&a, &b, &c, &d};
    YSetDefaultMIDIControllers(controllers, all);
    EXPECT_TRUE(controllers[0].enabled);
    EXPECT_EQ(controllers[0].controller, 7);
    EXPECT_EQ(Text(controllers[0].targetName), "MultiParameter 1");
    EXPECT_EQ(controllers[0].rangeMode, YRangeMode::Interval);
    EXPECT_TRUE(controllers[1].enabled);
    EXPECT_EQ(Text(controllers[1].targetName), "MultiParameter 2");
    EXPECT_EQ(controllers[1].controller, 21);
    EXPECT_EQ(Text(controllers[2].targetName), "MultiParameter 4");
    EXPECT_EQ(controllers[2].controller, 22);
    EXPECT_FALSE(controllers[3].enabled);
}

// An unassigned target still has the number 0, which is also a real parameter, "Gain". Loading and
// storing must not turn that number into a name, or the assignment would come back pointing at the
// first parameter.
TEST(YMultiParameterStorageTest, UnassignedNamesSurviveALoadWithAnOwner)
{
    YTestAudioPlugin plugin;
    auto* adapter = new YTestAdapter(2);
    adapter->names = {YString("Gain"), YString("Freq")};
    plugin.AddAutomationAdapter(adapter);
    plugin.BuildParameterIndex();

    YMIDIController c;
    c.owner = &plugin;
    YXmlItem stored("Controller0");
    c.Store(stored, true);
    c.Store(stored, false);
    EXPECT_EQ(c.target, 0);
    EXPECT_EQ(Text(c.targetName), "");
    YXmlItem again("Controller0");
    c.Store(again, true);
    EXPECT_EQ(Text(again.GetAttribute("ParameterName")), "");

    YMultiParameterTarget t;
    YXmlItem target("Parameter");
    t.Store(target, true, &plugin);
    t.Store(target, false, &plugin);
    EXPECT_EQ(Text(t.targetName), "");

    // A named assignment still resolves to the current identifier.
    YXmlItem named("Controller1");
    // The name is looked up in the plugin: "Freq" is the second parameter, so the number becomes 1
    // and the name is replaced by that parameter's identifier.
    named.SetAttribute("ParameterName", "Freq");
    c.Store(named, false);
    EXPECT_EQ(c.target, 1);
    EXPECT_EQ(Text(c.targetName), Text(plugin.GetParameterID(1)));
}

// Value, upper value and range of an assignment or a target are normalised:
// a stored number outside 0..1, or too large for a double, loads clamped
// into 0..1 and stores in a form that loads again to the same number. A
// target's range mode outside the known ones loads as the nearest one.
TEST(YMultiParameterStorageTest, LoadedFractionsAndRangeModesStayInsideTheirRanges)
{
    struct Case
    {
        const char* stored;
        double loaded;
    } cases[] = {{"0.25", 0.25}, {"7", 1.0}, {"-3", 0.0}, {"10E331", 1.0}, {"-1e400", 0.0}};
    const char* const keys[] = {"Value", "MaxValue", "Range"};
    for (const Case& c : cases) {
        for (const char* key : keys) {
            SCOPED_TRACE(std::string(key) + "=" + c.stored);
            YXmlItem item("Parameter");
            item.SetAttribute(key, c.stored);
            YMIDIController controller;
            controller.Store(item, false);
            YMultiParameterTarget target;
            target.Store(item, false, nullptr);
            // The controller and the target read the same three keys into differently named
            // fields; the controller keeps "Range" in depth.
            const double controllerLoaded = std::string(key) == "Value"      ? controller.value
                                            : std::string(key) == "MaxValue" ? controller.maximum
                                                                             : controller.depth;
            const double targetLoaded = std::string(key) == "Value"      ? target.value.real.value
                                        : std::string(key) == "MaxValue" ? target.maximum.real.value
                                                                         : target.range.real.value;
            EXPECT_DOUBLE_EQ(controllerLoaded, c.loaded);
            EXPECT_DOUBLE_EQ(targetLoaded, c.loaded);

            YXmlItem storedController("Controller0");
            controller.Store(storedController, true);
            YMIDIController controllerAgain;
            controllerAgain.Store(storedController, false);
            // Compared exactly, without tolerance: the stored text must carry enough digits to
            // give the same double again.
            EXPECT_EQ(controllerAgain.value, controller.value);
            EXPECT_EQ(controllerAgain.maximum, controller.maximum);
            EXPECT_EQ(controllerAgain.depth, controller.depth);
            YXmlItem storedTarget("Parameter");
            target.Store(storedTarget, true, nullptr);
            YMultiParameterTarget targetAgain;
            targetAgain.Store(storedTarget, false, nullptr);
            EXPECT_EQ(targetAgain.value.real.value, target.value.real.value);
            EXPECT_EQ(targetAgain.maximum.real.value, target.maximum.real.value);
            EXPECT_EQ(targetAgain.range.real.value, target.range.real.value);
        }
    }
    // The number has to be clamped before it is narrowed to 32 bits. 4294967296 is 2 to the power
    // of 32 and would become 0 when cut, giving UpAndDown instead of the nearest mode, Interval.
    const struct
    {
        const char* stored;
        int32_t loaded;
    } modes[] = {{"-1", YRangeMode::UpAndDown}, {"3", YRangeMode::DownOnly}, {"5", YRangeMode::Interval},
                 {"4294967296", YRangeMode::Interval}, {"-99999999999", YRangeMode::UpAndDown}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.stored);
        YXmlItem item("Parameter");
        item.SetAttribute("FullRange", mode.stored);
        YMultiParameterTarget target;
        target.Store(item, false, nullptr);
        EXPECT_EQ(target.rangeMode, mode.loaded);
    }
}
