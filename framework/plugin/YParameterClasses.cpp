/*
 * Implements the parts shared by the automation adapters: their names, what follows a store, and
 * the conversions between 0..1 positions and plain values or texts. A host value arrives in a
 * SetValue template, is mapped by a FromNormalised function, stored in the descriptor, and then
 * reported through Changed. Effect-bound adapters report to the effect, plug-in-owned ones to
 * their callbacks. Editor refreshes are only queued there; UpdateEditor does the refresh or posts
 * the event later. Attach must come before an effect-bound adapter's values are used, because the
 * templates dereference the descriptor unchecked.
 */
#include "framework/plugin/YParameterClasses.h"

#include "framework/core/YAccentFolding.h"
#include "framework/core/YFormat.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/core/YStringUtilities.h"

#include <atomic>
#include <cmath>

namespace {

// Shared by all threads: the release store pairs with the acquire load, so a caller that sees the
// function also sees what was set up before it was installed. While it is null,
// ParameterBase::UpdateEditor does nothing.
std::atomic<YParameterEditorRefresh> gEditorRefresh{nullptr};

constexpr int32_t DefaultDecimals = 6;
const char* const NameSectionPattern = "{0} ({1})";

// The descriptor's text converter on a copy holding the value.
YString ConvertText(const YParameterDescriptor& d, const YParameterDescriptor& withValue)
{
    // The converter takes a mutable descriptor, so it works on a scratch copy and the caller's
    // descriptor keeps its value.
    YParameterDescriptor copy = withValue;
    YString output;
    d.converter(output, copy, YString(), d.converterContext);
    return output;
}

// Reads the leading decimal integer (optional minus sign, digits).
int64_t LeadingInteger(const YString& text)
{
    int32_t i = 0;
    int32_t n = text.Length();
    while (i < n && (text.CharAt(i) == u' ' || text.CharAt(i) == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && text.CharAt(i) == u'-') {
        negative = true;
        ++i;
    }
    int64_t v = 0;
    while (i < n && text.CharAt(i) >= u'0' && text.CharAt(i) <= u'9') {
        // Once the value reaches 2^40, further digits are skipped but still consumed, so a very
        // long number cannot overflow. Reading stops at the first non-digit: "-12 dB" gives -12,
        // and a text without leading digits gives 0.
        if (v < (int64_t(1) << 40))
            v = v * 10 + (text.CharAt(i) - u'0');
        ++i;
    }
    return negative ? -v : v;
}

} // namespace

void YSetParameterEditorRefresh(YParameterEditorRefresh refresh)
{
    gEditorRefresh.store(refresh, std::memory_order_release);
}

YParameterEditorRefresh YGetParameterEditorRefresh()
{
    return gEditorRefresh.load(std::memory_order_acquire);
}

YString YSwitchText(bool on)
{
    return on ? YString("On") : YString("Off");
}

// Names.

YString ParameterMainBase::GetName(int32_t)
{
    if (mainSection.IsEmpty())
        return name;
    return YFormat(YString(NameSectionPattern)).ArgString(name).ArgString(mainSection).GetString();
}

YString ParameterMainBase::GetNameWithoutSection(int32_t)
{
    return name;
}

YString ParameterMainBase::GetSection(int32_t)
{
    return YJoinWithDash(groupText, mainSection);
}

YString ParameterMainBase::GetID(int32_t local)
{
    // With group "A", name "Gain" and section "Filter" the result is "A Gain (Filter)". The
    // section is part of the identifier, so renaming it changes the identifier too.
    if (groupText.IsEmpty())
        return GetName(local);
    return groupText + YString(" ") + GetName(local);
}

// Effect-bound parameters.

void ParameterBase::Attach(YAudioPlugin* plugin, YPlugin* effectObject, YControl** holder,
                           YParameterDescriptor* d, int32_t index, const YString& sectionText)
{
    effect = effectObject;
    descriptor = d;
    editorHolder = holder;
    effectIndex = index;
    // The texts are copied here, so later changes to the descriptor's name or group do not reach
    // the adapter until it is attached again.
    name = d->name;
    groupText = d->groupText;
    mainSection = sectionText;
    owner = plugin;
    orderKey = d->order;
}

bool ParameterBase::IsRandomizable()
{
    return descriptor != nullptr && (descriptor->flags & YParameterFlag::Randomizable) != 0;
}

void ParameterBase::UpdateEditor()
{
    // The holder is the address of a control pointer, read afresh on each call, so a control may
    // appear or go away after Attach.
    if (editorHolder == nullptr || *editorHolder == nullptr)
        return;
    if (YParameterEditorRefresh refresh = YGetParameterEditorRefresh())
        refresh(this);
}

void ParameterBase::Changed(bool quiet)
{
    if (quiet)
        return;
    if (effect != nullptr) {
        effect->OnParameterChanged(effectIndex);
        // The flags are loaded atomically because SetHolding may change another bit of the same
        // word at the same time.
        if ((YLoadRelaxed(descriptor->flags) & YParameterFlag::FullUpdate) != 0)
            effect->RequestUpdate();
    }
    if (editorHolder != nullptr && owner != nullptr)
        owner->NeedUpdateEditor(this);
}

// Plug-in-owned parameters.

ParameterBaseCustom::~ParameterBaseCustom()
{
    // Overwriting with kind 0 deletes an owned object.
    SetUserData(0, 0);
}

bool ParameterBaseCustom::IsRandomizable()
{
    return descriptor != nullptr && (descriptor->flags & YParameterFlag::Randomizable) != 0;
}

void ParameterBaseCustom::UpdateEditor()
{
    // One waiting record at most: the editor reads the current value.
    const auto data = reinterpret_cast<intptr_t>(this);
    changeEvent.PostUnlessWaiting(YGetGlobalWindows(), YOnNotifyParams{YGetGlobalWindows(), data},
                                  [data](const YOnNotifyParams& waiting) { return waiting.data == data; });
}

void ParameterBaseCustom::SetUserData(int32_t kind, intptr_t value)
{
    if (userKind == YPluginCallRecord::Owned && userValue != 0) {
        YObject* object = reinterpret_cast<YObject*>(userValue);
        // Cleared before the delete, so code reached from the object's destructor does not find
        // the dying pointer here. The new value must not be the object already owned, since that
        // one is gone before the value is stored.
        userValue = 0;
        delete object;
    }
    userKind = kind;
    userValue = value;
}

void ParameterBaseCustom::Changed(bool quiet)
{
    if (!quiet && refreshEditor != 0 && owner != nullptr)
        owner->NeedUpdateEditor(this);
    callbacks.Call(YOnNotifyParams{nullptr, reinterpret_cast<intptr_t>(this)});
}

// Conversions.

namespace YParameterConversion {

double Clamp01(double x)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also becomes 0.
    if (!(x >= 0.0))
        return 0.0;
    return x > 1.0 ? 1.0 : x;
}

void SetHolding(YParameterDescriptor& d, bool on)
{
    // A single atomic read-modify-write keeps changes other threads make to the remaining flag
    // bits; a separate load and store could lose them.
    std::atomic_ref<uint32_t> flags(d.flags);
    if (on)
        flags.fetch_or(YParameterFlag::Holding, std::memory_order_relaxed);
    else
        flags.fetch_and(~YParameterFlag::Holding, std::memory_order_relaxed);
}

double RealToNormalised(const YParameterDescriptor& d, double value)
{
    double span = d.real.maximum - d.real.minimum;
    // An empty range maps to 0 instead of dividing by zero. Curves 1 and 2 undo the square and
    // fourth power of RealFromNormalised: in 0..100 with curve 1, 25 gives t = 0.25 and position
    // 0.5.
    double t = span != 0 ? (value - d.real.minimum) / span : 0.0;
    // A value outside the range (typed text) must not give the root of a
    // negative number.
    if (d.real.curve == 1)
        return std::sqrt(Clamp01(t));
    if (d.real.curve == 2)
        return std::pow(Clamp01(t), 0.25);
    return Clamp01(t);
}

double RealFromNormalised(const YParameterDescriptor& d, double x)
{
    x = Clamp01(x);
    // Curves give finer control near the minimum: in 0..100, position 0.5 gives 50 without a
    // curve, 25 with curve 1 and 6.25 with curve 2.
    double s = x;
    if (d.real.curve == 1)
        s = x * x;
    else if (d.real.curve == 2)
        s = (x * x) * (x * x);
    return d.real.minimum + s * (d.real.maximum - d.real.minimum);
}

YString RealText(const YParameterDescriptor& d, double value)
{
    // A converter takes precedence over the format, and plain decimals are the last resort.
    if (d.converter != nullptr) {
        YParameterDescriptor withValue = d;
        withValue.real.value = value;
        return ConvertText(d, withValue);
    }
    if (!d.format.IsEmpty())
        return YFormat(d.format).ArgDouble(value).GetString();
    return YString::FromDouble(value, DefaultDecimals);
}

double RealParse(const YParameterDescriptor& d, const YString& text)
{
    double a;
    if (d.converter != nullptr) {
        // The converter returns its number in the copy's value. The copy starts with the current
        // value, so a converter that leaves it untouched yields the current position.
        YParameterDescriptor copy = d;
        YString output;
        d.converter(output, copy, text, d.converterContext);
        a = copy.real.value;
    } else {
        a = YString::ToDouble(text);
    }
    double span = d.real.maximum - d.real.minimum;
    return Clamp01(span != 0 ? RealToNormalised(d, a) : 0.0);
}

double IntegerToNormalised(const YParameterDescriptor& d, int32_t value)
{
    // Widened to double before subtracting, since the span of two 32-bit limits may not fit in 32
    // bits. The result is not clamped here; IntegerParse clamps its own.
    double span = double(d.integer.maximum) - d.integer.minimum;
    return span != 0 ? (double(value) - d.integer.minimum) / span : 0.0;
}

int32_t IntegerFromNormalised(const YParameterDescriptor& d, double x)
{
    double v = d.integer.minimum + (double(d.integer.maximum) - d.integer.minimum) * Clamp01(x);
    // The fraction is dropped, not rounded: in -10..10, position 0.49 gives -0.2 and so 0.
    return static_cast<int32_t>(v);  // toward zero
}

YString IntegerText(const YParameterDescriptor& d, int32_t value)
{
    if (d.converter != nullptr) {
        YParameterDescriptor withValue = d;
        withValue.integer.value = value;
        return ConvertText(d, withValue);
    }
    if (!d.format.IsEmpty())
        return YFormat(d.format).ArgInt64(value).GetString();
    return YString::FromInt64(value);
}

double IntegerParse(const YParameterDescriptor& d, const YString& text)
{
    double a;
    if (d.converter != nullptr) {
        YParameterDescriptor copy = d;
        YString output;
        d.converter(output, copy, text, d.converterContext);
        a = copy.integer.value;
    } else {
        a = static_cast<double>(LeadingInteger(text));
    }
    double span = double(d.integer.maximum) - d.integer.minimum;
    return Clamp01(span != 0 ? (a - d.integer.minimum) / span : 0.0);
}

double EnumerationToNormalised(const YParameterDescriptor& d, int32_t index)
{
    // A list of one item or none has no steps, so it stays at 0 and avoids a division by zero.
    int32_t last = d.enumeration.count - 1;
    return last > 0 ? double(index) / last : 0.0;
}

int32_t EnumerationFromNormalised(const YParameterDescriptor& d, double x)
{
    int32_t n = d.enumeration.count;
    // Rounding n * x - 0.5 half up splits 0..1 into n equal bands. With 4 items, index 1 is sent
    // as 1/3, giving 0.83 and back to 1. Position 1 gives 3.5, rounds to 4 and is limited to the
    // last index, 3.
    double y = n * Clamp01(x) - 0.5;
    double f = std::floor(y);
    int32_t i = static_cast<int32_t>(y - f >= 0.5 ? f + 1 : f);
    if (n - 1 < 0 || i < 0)
        return 0;
    return i > n - 1 ? n - 1 : i;
}

YString EnumerationText(const YParameterDescriptor& d, int32_t index)
{
    if (d.converter != nullptr) {
        YParameterDescriptor withValue = d;
        withValue.enumeration.value = index;
        return ConvertText(d, withValue);
    }
    if (d.enumeration.items == nullptr || index < 0 || index >= d.enumeration.count)
        return YString();
    return YString::YStringCopy8Bit(d.enumeration.items[index]);
}

int32_t FindEnumerationItem(const YParameterDescriptor& d, const YString& text)
{
    if (d.enumeration.items == nullptr)
        return -1;
    // With duplicate item texts the lowest index wins.
    for (int32_t k = 0; k < d.enumeration.count; ++k)
        if (YStringUtil::Equal(YString::YStringCopy8Bit(d.enumeration.items[k]), text))
            return k;
    return -1;
}

double EnumerationParse(const YParameterDescriptor& d, const YString& text)
{
    if (d.converter != nullptr) {
        YParameterDescriptor copy = d;
        YString output;
        d.converter(output, copy, text, d.converterContext);
        return Clamp01(EnumerationToNormalised(d, copy.enumeration.value));
    }
    int32_t k = FindEnumerationItem(d, text);
    // A text that matches no item gives position 0, the same as the first item.
    return k < 0 ? 0.0 : Clamp01(EnumerationToNormalised(d, k));
}

} // namespace YParameterConversion
