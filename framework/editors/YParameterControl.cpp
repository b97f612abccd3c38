/*
 * Builds the control that edits a parameter descriptor: a tracker, switcher, check box or edit,
 * chosen by the parameter's type and bound to the descriptor's own fields. Numbers and
 * enumerations go through NewValue, which picks a variant that passes text through the
 * descriptor's converter if there is one. The range help formats its numbers with the same
 * converter, but on a copy. The text wrapper and the edit keep references to the descriptor, so it
 * has to outlive them.
 */
#include "framework/editors/YParameterControl.h"

#include "framework/core/YFormat.h"
#include "framework/io/YValueEnum.h"
#include "framework/io/YValueNumber.h"
#include "framework/plugin/YPluginInfo.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YSwitcher.h"
#include "framework/widgets/YTracker.h"

#include <algorithm>
#include <utility>

namespace
{
// The descriptor's own text function in both directions: the display text
// of its current value, and a typed text read into it.
template <class Value>
class DescriptorText : public Value
{
public:
    // Forwards whatever the base value's constructor takes, so one wrapper serves doubles,
    // integers and lists alike.
    template <class... Arguments>
    explicit DescriptorText(YParameterDescriptor& descriptor, Arguments&&... arguments)
        : Value(std::forward<Arguments>(arguments)...), descriptor(descriptor)
    {
    }

    YString GetDisplayText() override
    {
        YString text;
        // The converter serves both directions through one signature: here its first argument
        // receives the text, while SetDisplayText passes the typed text as the third.
        descriptor.converter(text, descriptor, YString(), descriptor.converterContext);
        return text;
    }
    bool SetDisplayText(const YString& text) override
    {
        YString unused;
        // The result arrives in the descriptor itself, so the text output is dropped.
        descriptor.converter(unused, descriptor, text, descriptor.converterContext);
        // The converter wrote past the value object, so validation has to follow it. The explicit
        // this is needed because Validate comes from a base that depends on the template
        // parameter.
        this->Validate();
        return true;
    }

private:
    YParameterDescriptor& descriptor;
};

// An edit whose every change is written to the descriptor's text.
class DescriptorEdit : public YEdit
{
public:
    DescriptorEdit(YControl* parent, YParameterDescriptor& descriptor)
        : YEdit(parent, descriptor.name, descriptor.text), descriptor(descriptor)
    {
    }
    void PostNotify() override
    {
        // Stored before the base class notifies, so that whoever reacts to the change finds the
        // descriptor up to date.
        descriptor.text = GetText();
        YEdit::PostNotify();
    }

private:
    YParameterDescriptor& descriptor;
};

// Callers get the plain Value type either way and need not know whether a converter is involved.
template <class Value, class... Arguments>
Value* NewValue(YParameterDescriptor& descriptor, Arguments&&... arguments)
{
    if (descriptor.converter != nullptr)
        return new DescriptorText<Value>(descriptor, std::forward<Arguments>(arguments)...);
    return new Value(std::forward<Arguments>(arguments)...);
}

// The converter takes precedence over the format, and the format over the plain number text.
YString NumberText(const YParameterDescriptor& descriptor, double number)
{
    const bool real = descriptor.type == YParameterType::Real;
    if (descriptor.converter != nullptr)
    {
        // The converter reads its number from the descriptor, so the number is put into a copy and
        // the live parameter value stays untouched.
        YParameterDescriptor copy = descriptor;
        if (real)
            copy.real.value = number;
        else
            copy.integer.value = static_cast<int32_t>(number);
        YString text;
        copy.converter(text, copy, YString(), copy.converterContext);
        return text;
    }
    if (!descriptor.format.IsEmpty())
    {
        YFormat format(descriptor.format);
        if (real)
            format.ArgDouble(number);
        else
            format.ArgInt64(static_cast<int64_t>(number));
        return format.GetString();
    }
    return real ? YString::FromDouble(number, 6) : YString::FromInt64(static_cast<int64_t>(number));
}
} // namespace

// Meant for Real and Integer only: any type other than Real is read through the integer fields.
// Those limits pass through double without loss, as it holds every 32-bit integer exactly.
YString YParameterRangeHelp(const YParameterDescriptor& descriptor)
{
    const bool real = descriptor.type == YParameterType::Real;
    const double minimum = real ? descriptor.real.minimum : descriptor.integer.minimum;
    const double maximum = real ? descriptor.real.maximum : descriptor.integer.maximum;
    const double defaultValue = real ? descriptor.real.defaultValue : descriptor.integer.defaultValue;
    YString help = descriptor.help;
    help.Append(YFormat("<p><range>Range: {0} to {1}, default {2}</range>")
                    .ArgString(NumberText(descriptor, minimum))
                    .ArgString(NumberText(descriptor, maximum))
                    .ArgString(NumberText(descriptor, defaultValue))
                    .GetString());
    return help;
}

YControl* CreateParameterControl(YParameterDescriptor& d, YControl* parent, YValue*& value, bool& label)
{
    // The check box receives the name as its caption as well, so Boolean is the one type that
    // reports no label.
    label = d.type != YParameterType::Boolean;
    YControl* control = nullptr;
    switch (d.type)
    {
    case YParameterType::Real:
    {
        auto* number = NewValue<YValueDouble>(d, YValueRef<double>::At(&d.real.value), d.real.minimum,
                                              d.real.maximum);
        const double span = d.real.maximum - d.real.minimum;
        // A range of 0 ... 200 gives an increment of 0.1 and a largest step of 1.
        number->increment = 0.0005 * span;
        number->largestStep = std::max(number->increment, 0.005 * span);
        number->defaultNumber = d.real.defaultValue;
        if (!d.format.IsEmpty())
            number->format = d.format;
        // A curve only wraps what the tracker works on. The caller still gets the inner number
        // through value, in the parameter's own units.
        YValue* shown = number;
        if (d.real.curve == 1)
            shown = new YValueScaleSqr(number, 1);
        else if (d.real.curve == 2)
            shown = new YValueScalePower<4>(number, 1);
        control = new YTracker(parent, d.name, shown, true);
        value = number;
        break;
    }
    case YParameterType::Integer:
    {
        auto* number = NewValue<YValueInt>(d, YValueRef<int32_t>::At(&d.integer.value), d.integer.minimum,
                                           d.integer.maximum);
        number->defaultNumber = d.integer.defaultValue;
        if (!d.format.IsEmpty())
            number->format = d.format;
        control = new YTracker(parent, d.name, number, true);
        value = number;
        break;
    }
    case YParameterType::Enumeration:
    {
        auto* list = NewValue<YValueList>(d, YValueRef<int32_t>::At(&d.enumeration.value), d.enumeration.items,
                                          d.enumeration.count);
        list->defaultIndex = d.enumeration.defaultIndex;
        control = new YSwitcher(parent, d.name, list, true);
        value = list;
        break;
    }
    case YParameterType::Boolean:
        control = new YCheckBox(parent, d.name, d.name,
                                YValueRef<int8_t>::At(reinterpret_cast<int8_t*>(&d.boolean.value)));
        // The check box is bound directly to the descriptor's field, so there is no value object
        // to hand out.
        value = nullptr;
        break;
    case YParameterType::Text: control = new DescriptorEdit(parent, d); break;
    default: return nullptr;
    }
    // Without a help text nothing is set, so a numeric parameter then shows no range either.
    if (d.help.IsEmpty())
        return control;
    if (d.type == YParameterType::Real || d.type == YParameterType::Integer)
        control->SetHelp(YParameterRangeHelp(d));
    else
        control->SetHelp(d.help);
    return control;
}
