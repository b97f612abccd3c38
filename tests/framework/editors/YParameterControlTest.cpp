/*
 * Builds controls from parameter descriptors and checks what the factory hands back: the control,
 * the value object behind it and whether a label is wanted. Numbers become trackers whose help
 * ends in a range line, and lists, switches and texts become their own widgets. Edits made through
 * the controls must land in the descriptor, while formatting its bounds must leave it unchanged.
 * Each test keeps its descriptors as locals, and the controls work on those very records.
 */
#include "framework/editors/YParameterControl.h"
#include "framework/io/YValueEnum.h"
#include "framework/io/YValueNumber.h"
#include "framework/plugin/YPluginInfo.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YSwitcher.h"
#include "framework/widgets/YTracker.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
// The live descriptor of the test; the text function fails the test when it
// is handed the live record or finds it changed.
YParameterDescriptor* live = nullptr;
// The number the live record must still hold. Integer cases store 0 here, as they have no text
// function that would compare it.
double liveValue = 0;
int32_t converterCalls = 0;

// Works in both directions, chosen by the input: an empty one formats d into the output, while
// other text is parsed into d and the output is left alone.
void HertzText(YString& output, YParameterDescriptor& d, const YString& input, intptr_t)
{
    ++converterCalls;
    if (!input.IsEmpty())
    {
        // Parsing ends at the first character that does not belong to the number, so "440 Hz"
        // would also give 440. Text that does not start with a number makes stod throw.
        d.real.value = std::stod(Text(input));
        return;
    }
    if (live != nullptr)
        EXPECT_EQ(live->real.value, liveValue) << "the live value was written while formatting";
    char text[64];
    // %g drops trailing zeros, so 20000.0 becomes "20000 Hz" and not "20000.000000 Hz".
    std::snprintf(text, sizeof text, "%g Hz", d.real.value);
    output = YString::YStringCopy8Bit(text);
}

YParameterDescriptor Real(double minimum, double maximum, double defaultValue, double current)
{
    YParameterDescriptor d;
    d.type = YParameterType::Real;
    d.name = "Frequency";
    d.help = "The cut-off.";
    d.real.minimum = minimum;
    d.real.maximum = maximum;
    d.real.defaultValue = defaultValue;
    d.real.value = current;
    return d;
}

class ParameterControlTest : public WidgetTest
{
protected:
    void TearDown() override
    {
        // The pointer leads into a test's local array, which no longer exists here, so it is
        // cleared before the base class does its part.
        live = nullptr;
        WidgetTest::TearDown();
    }
};

TEST_F(ParameterControlTest, NumbersGetTheirRangeLineInTheControlsWords)
{
    struct Case
    {
        const char* name;
        YParameterDescriptor descriptor;
        // The bounds are worded as the control would show them: six decimals for a plain real,
        // four with a unit format, and the function's own words when there is one.
        const char* help;
    };
    YParameterDescriptor plain = Real(20, 20000, 1000, 440);
    YParameterDescriptor converted = plain;
    converted.converter = HertzText;
    YParameterDescriptor formatted = plain;
    formatted.format = "{0} Hz";
    YParameterDescriptor integer;
    integer.type = YParameterType::Integer;
    integer.name = "Transpose";
    integer.help = "Semitones.";
    // The first four numbers are minimum, maximum, default and current value.
    integer.integer = {-12, 12, 0, 3, 0};
    YParameterDescriptor integerUnit = integer;
    integerUnit.format = "{0} st";
    Case cases[] = {
        {"plain real", plain,
         "The cut-off.<p><range>Range: 20.000000 to 20000.000000, default 1000.000000</range>"},
        {"text function", converted, "The cut-off.<p><range>Range: 20 Hz to 20000 Hz, default 1000 Hz</range>"},
        {"unit format", formatted,
         "The cut-off.<p><range>Range: 20.0000 Hz to 20000.0000 Hz, default 1000.0000 Hz</range>"},
        {"plain integer", integer, "Semitones.<p><range>Range: -12 to 12, default 0</range>"},
        {"integer with unit", integerUnit, "Semitones.<p><range>Range: -12 st to 12 st, default 0 st</range>"},
    };
    for (Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // Set before the control is made, so that the check also covers the bounds formatted
        // during creation. HertzText prints the descriptor's value field, so a bound has to be
        // placed in such a field to be formatted, and that field must not be the live one.
        live = &k.descriptor;
        liveValue = k.descriptor.type == YParameterType::Real ? k.descriptor.real.value : 0;
        YValue* value = nullptr;
        bool label = false;
        YControl* control = CreateParameterControl(k.descriptor, &window, value, label);
        ASSERT_NE(control, nullptr);
        EXPECT_NE(dynamic_cast<YTracker*>(control), nullptr);
        EXPECT_TRUE(label);
        ASSERT_NE(value, nullptr);
        // Without a curve the tracker works on the number directly, so both pointers agree. The
        // next test has the case where they differ.
        EXPECT_EQ(static_cast<YTracker*>(control)->GetValue(), value);
        const std::string help = Text(control->GetHelpText());
        EXPECT_EQ(help, k.help);
        // The value shows the descriptor's text function; the current value stays.
        if (k.descriptor.converter != nullptr)
            EXPECT_EQ(Text(value->GetDisplayText()), "440 Hz");
        if (k.descriptor.type == YParameterType::Real)
            EXPECT_EQ(k.descriptor.real.value, 440.0);
        else
            EXPECT_EQ(k.descriptor.integer.value, 3);
    }
}

TEST_F(ParameterControlTest, ValuesAreBoundToTheDescriptorWithTheirSteps)
{
    YParameterDescriptor d = Real(0, 10, 2, 4);
    // Selects the square law. The tracker then gets a scaling wrapper, while the value argument
    // still returns the plain number.
    d.real.curve = 1;
    YValue* value = nullptr;
    bool label = false;
    auto* tracker = static_cast<YTracker*>(CreateParameterControl(d, &window, value, label));
    auto* number = dynamic_cast<YValueDouble*>(value);
    ASSERT_NE(number, nullptr);
    EXPECT_NE(tracker->GetValue(), value) << "square law wraps the number";
    EXPECT_NE(dynamic_cast<YValueScaleSqr*>(tracker->GetValue()), nullptr);
    // Both steps follow from the range of 10: 10 / 2000 = 0.005 and 10 / 200 = 0.05.
    EXPECT_DOUBLE_EQ(number->increment, 0.005);
    EXPECT_DOUBLE_EQ(number->largestStep, 0.05);
    EXPECT_DOUBLE_EQ(number->defaultNumber, 2);
    // Number() gives access to the descriptor's own field, so nothing has to be copied back, but
    // the descriptor must live as long as the value is used.
    number->Number() = 7;
    EXPECT_EQ(d.real.value, 7);

    // A real parameter whose minimum equals its maximum has zero steps.
    YParameterDescriptor flat = Real(5, 5, 5, 5);
    // Cleared so that the pointer from the previous control cannot pass for a new result.
    value = nullptr;
    CreateParameterControl(flat, &window, value, label);
    auto* flatNumber = dynamic_cast<YValueDouble*>(value);
    ASSERT_NE(flatNumber, nullptr);
    EXPECT_EQ(flatNumber->increment, 0);
    EXPECT_EQ(flatNumber->largestStep, 0);

    // Typed text goes through the descriptor's function into the descriptor.
    YParameterDescriptor typed = Real(0, 100, 1, 1);
    typed.converter = HertzText;
    value = nullptr;
    CreateParameterControl(typed, &window, value, label);
    ASSERT_NE(value, nullptr);
    // The text is not empty, so HertzText takes its parsing branch and writes 42 into the
    // descriptor.
    value->SetDisplayText("42");
    EXPECT_EQ(typed.real.value, 42);
}

TEST_F(ParameterControlTest, OtherKindsMakeTheirControlsAndHelpWithoutRange)
{
    static const char* const Modes[] = {"Low", "Band", "High"};
    YParameterDescriptor list;
    list.type = YParameterType::Enumeration;
    list.name = "Mode";
    list.help = "Filter mode.";
    list.enumeration.items = Modes;
    list.enumeration.count = 3;
    list.enumeration.defaultIndex = 1;
    list.enumeration.value = 2;
    YParameterDescriptor toggle;
    toggle.type = YParameterType::Boolean;
    toggle.name = "Bypass";
    toggle.help = "Skips the effect.";
    toggle.boolean.value = 1;
    YParameterDescriptor text;
    text.type = YParameterType::Text;
    text.name = "Title";
    text.text = "Lead";
    YParameterDescriptor silent = Real(0, 1, 0, 0);
    silent.help = "";

    // A marker address that is only compared and must not be dereferenced. It tells a value
    // argument left alone from one set to null.
    YValue* untouched = reinterpret_cast<YValue*>(&list);
    YValue* value = untouched;
    bool label = false;
    auto* switcher = dynamic_cast<YSwitcher*>(CreateParameterControl(list, &window, value, label));
    ASSERT_NE(switcher, nullptr);
    EXPECT_TRUE(label);
    auto* names = dynamic_cast<YValueList*>(value);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->defaultIndex, 1);
    // The current index 2 selects the text, not the default index 1, which would read "Band".
    EXPECT_EQ(Text(names->GetDisplayText()), "High");
    EXPECT_EQ(Text(switcher->GetHelpText()), "Filter mode.");

    value = untouched;
    auto* box = dynamic_cast<YCheckBox*>(CreateParameterControl(toggle, &window, value, label));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(label);
    // A switch clears the value argument, while the text field below leaves it as it was. A caller
    // that tests the pointer therefore has to preset it.
    EXPECT_EQ(value, nullptr);
    EXPECT_EQ(Text(box->GetHelpText()), "Skips the effect.");
    EXPECT_EQ(box->GetCheck(), YCheckBox::On);

    value = untouched;
    auto* edit = dynamic_cast<YEdit*>(CreateParameterControl(text, &window, value, label));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(label);
    EXPECT_EQ(value, untouched);
    EXPECT_EQ(Text(edit->GetText()), "Lead");
    EXPECT_TRUE(edit->GetHelpText().IsEmpty());
    edit->SetText("Pad");
    // The new text is looked for in the descriptor only after this notification.
    edit->PostNotify();
    EXPECT_EQ(Text(text.text), "Pad");

    YControl* quiet = CreateParameterControl(silent, &window, value, label);
    ASSERT_NE(quiet, nullptr);
    EXPECT_TRUE(quiet->GetHelpText().IsEmpty()) << "no description: no help, not even a range";

    for (int32_t kind : {YParameterType::Group, YParameterType::NotStored, 99})
    {
        SCOPED_TRACE(kind);
        YParameterDescriptor other;
        other.type = kind;
        value = untouched;
        // Starts as false, so the true expected below must come from the call: the label flag is
        // set even when no control is made.
        label = false;
        EXPECT_EQ(CreateParameterControl(other, &window, value, label), nullptr);
        EXPECT_EQ(value, untouched);
        EXPECT_TRUE(label);
    }
}
} // namespace
