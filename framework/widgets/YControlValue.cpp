/*
 * Binds a control to one value, or to two values forming a range, and turns keys, positions and
 * typed text into changes of them. The editing methods pick a value through Chosen, alter it under
 * the tree's write lock, and call Changed once that lock is released. Changed rebuilds the cached
 * text through Refresh and then posts the notify event. Loading properties or state ends in
 * Refresh alone, so neither posts that event. The ownership flags decide which value objects this
 * class deletes.
 */
#include "framework/widgets/YControlValue.h"

#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/io/YValue.h"
#include "framework/io/YValueFactory.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>
#include <cmath>

namespace
{
// The static lives inside the function, so it is constructed on first use, and one prompt serves
// all controls of the process.
YControlValue::TextPrompt& Prompt()
{
    // None until the application installs one (the stock text-entry dialog).
    static YControlValue::TextPrompt prompt;
    return prompt;
}

// A value without identifier is stored under "value".
YString AttributeOf(const YValue& value)
{
    return value.attributeName.IsEmpty() ? YString("value") : value.attributeName;
}
} // namespace

YControlValue::YControlValue(YControl* parent, const YString& identifier, YValue* value, bool ownsValue,
                             YValue* maxValue, bool ownsMaxValue)
    : YControl(parent, identifier), value(value), maxValue(maxValue), ownsValue(ownsValue),
      ownsMaxValue(ownsMaxValue)
{
    // A virtual call made during construction reaches this class's Refresh, not an override in a
    // derived class.
    if (value != nullptr)
        Refresh();
}

YControlValue::~YControlValue()
{
    DeleteOwnedValues();
}

// Clearing the pointers and flags makes a repeated call harmless: LoadProperties runs this, and
// the destructor runs it again later.
void YControlValue::DeleteOwnedValues()
{
    if (ownsValue)
        delete value;
    if (ownsMaxValue)
        delete maxValue;
    // Values that were not owned are only forgotten: their owner deletes them.
    value = nullptr;
    maxValue = nullptr;
    ownsValue = ownsMaxValue = false;
}

YString YControlValue::GetText() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return text;
}

void YControlValue::Refresh()
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (value == nullptr)
            text = YString();
        else if (maxValue != nullptr)
        {
            // Both positions are read before either is written, so the swap needs no further copy.
            // With the lower value at 0.8 and the upper at 0.3, they end as 0.3 and 0.8, and the
            // text is built from the ordered pair.
            const double low = value->GetPosition(), high = maxValue->GetPosition();
            if (high < low)
            {
                value->SetPosition(high);
                maxValue->SetPosition(low);
            }
            text = value->GetDisplayText() + " .. " + maxValue->GetDisplayText();
        }
        else
            text = value->GetDisplayText();
    }
    Invalidate();
}

void YControlValue::OnPlaced()
{
    YControl::OnPlaced();
    Refresh();
}

void YControlValue::Changed()
{
    Refresh();
    PostNotify();
}

// The key range test treats the codes from End to Down as one block. A key-up in that block is
// reported as taken without changing anything, so it does not travel on after its key-down was
// handled here.
bool YControlValue::HandleValueKeys(const YSystemEvent& event, bool upper)
{
    const bool navigation = event.keyCode >= YKeys::End && event.keyCode <= YKeys::Down;
    if (event.type == YSystemEvent::KeyUp)
        return navigation;
    if (event.type != YSystemEvent::KeyDown)
        return false;
    switch (event.keyCode)
    {
    case YKeys::End: SetPercents(1.0, upper); return true;
    case YKeys::Home: SetPercents(0.0, upper); return true;
    case YKeys::Up:
    case YKeys::Right: StepValue(1, upper); return true;
    case YKeys::Left:
    case YKeys::Down: StepValue(-1, upper); return true;
    default: return false;
    }
}

void YControlValue::HoldPointer(int32_t x, int32_t y)
{
    // A pointer already at the start point needs no move. The start point is replaced only when
    // MovePointerTo answers false, so the next distance is then measured from the pointer's real
    // place.
    if ((x != dragStartX || y != dragStartY) && !MovePointerTo(dragStartX, dragStartY))
    {
        dragStartX = x;
        dragStartY = y;
    }
}

void YControlValue::StepValue(int32_t steps, bool upper)
{
    if (value == nullptr || steps == 0)
        return;
    bool changed;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        // StepBy reports whether the value moved; a step that changes nothing causes neither a
        // repaint nor a notification.
        changed = Chosen(upper)->StepBy(steps);
    }
    if (changed)
        Changed();
}

// The position is a fraction of the scale, so 1.7 becomes 1.0 and -0.2 becomes 0.0. NaN is tested
// separately because std::clamp compares, and comparisons with NaN are false, which would let it
// through.
void YControlValue::SetPercents(double position, bool upper)
{
    if (value == nullptr)
        return;
    // NaN counts as 0, like a position left of the track.
    position = std::isnan(position) ? 0.0 : std::clamp(position, 0.0, 1.0);
    bool changed;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        changed = Chosen(upper)->SetPosition(position);
    }
    if (changed)
        Changed();
}

void YControlValue::ResetToDefault()
{
    if (value == nullptr)
        return;
    bool changed;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        changed = value->SetDefault();
        // SetDefault stands left of the || so that it runs even when the lower value has already
        // changed; the other order would skip the upper value.
        if (maxValue != nullptr)
            changed = maxValue->SetDefault() || changed;
    }
    if (changed)
        Changed();
}

void YControlValue::EditValueAsText(bool upper)
{
    if (value == nullptr || !Prompt())
        return;
    // The prompt starts with the current display text and runs without the tree lock, which is
    // taken only to store the answer.
    YString edited = Chosen(upper)->GetDisplayText();
    if (!Prompt()(*this, YString("Enter new value"), edited))
        return;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        Chosen(upper)->SetDisplayText(edited);
    }
    Changed();
}

void YControlValue::SetTextPrompt(TextPrompt prompt)
{
    Prompt() = std::move(prompt);
}

void YControlValue::LoadProperties(YXmlItem& element)
{
    YControl::LoadProperties(element);
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        // Only objects created here become owned: a value bound by the
        // creator is never deleted by the control.
        DeleteOwnedValues();
        // The earlier values are gone by now, so an element without a "value" sub-item leaves the
        // control with no value.
        if (YXmlItem* definition = element.FindSubItem(YString("value")))
        {
            value = YXmlLoader::CreateValue(*definition);
            // When no object is created the flag stays false, so ownership is claimed only for an
            // object that exists.
            ownsValue = value != nullptr;
        }
        if (YXmlItem* definition = element.FindSubItem(YString("maxvalue")))
        {
            maxValue = YXmlLoader::CreateValue(*definition);
            ownsMaxValue = maxValue != nullptr;
        }
        // An upper value alone is no range.
        if (value == nullptr && maxValue != nullptr)
        {
            delete maxValue;
            maxValue = nullptr;
            ownsMaxValue = false;
        }
    }
    Refresh();
}

bool YControlValue::SaveState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    bool result = YControl::SaveState(element);
    if (value == nullptr)
        return result;
    element.SetAttribute(AttributeOf(*value), value->GetText());
    result = true;
    // The upper value goes into its own sub-item, so two values that use the same attribute name
    // do not overwrite each other.
    if (maxValue != nullptr)
        element.GetOrAddSubItem(YString("MaxValue"))->SetAttribute(AttributeOf(*maxValue), maxValue->GetText());
    return result;
}

void YControlValue::LoadState(YXmlItem& element)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        YControl::LoadState(element);
        // GetCachedAttribute returns what the preceding HasAttribute found, so no other lookup may
        // come between them. A missing attribute resets the value to its default instead of
        // keeping the current one.
        const auto load = [](YValue& target, YXmlItem& item) {
            if (item.HasAttribute(AttributeOf(target)))
                target.SetText(item.GetCachedAttribute());
            else
                target.SetDefault();
        };
        if (value != nullptr)
        {
            load(*value, element);
            if (maxValue != nullptr)
                load(*maxValue, *element.GetOrAddSubItem(YString("MaxValue")));
        }
    }
    Refresh();
    // Called after the lock is released and the text rebuilt, so handlers see the loaded text.
    OnStateLoaded.Call(YOnNotifyParams{nullptr, reinterpret_cast<intptr_t>(this)});
}

double YControlValue::GetValueFraction()
{
    return value != nullptr ? value->GetPosition() : 0.0;
}

void YControlValue::GetValueRange(double& low, double& high)
{
    if (value == nullptr)
    {
        low = high = 0.0;
        return;
    }
    // A single value is reported as a range starting at the scale's beginning: a position of 0.4
    // gives 0.0 to 0.4.
    if (maxValue == nullptr)
    {
        low = 0.0;
        high = value->GetPosition();
        return;
    }
    low = value->GetPosition();
    high = maxValue->GetPosition();
}
