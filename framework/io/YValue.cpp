/*
 * Holds the shared behaviour of objects kept as one XML attribute and of the values built on them.
 * Loading sets the text if the attribute exists and falls back to the default otherwise. The index
 * methods are expressed through positions from 0 to 1, which derived types interpret.
 */
#include "framework/io/YValue.h"

#include "framework/io/YXmlItem.h"

YStorable::YStorable() : attributeName("value") {}

YStorable::~YStorable() = default;

YString YStorable::GetText()
{
    return YString();
}

void YStorable::SetText(const YString&) {}

bool YStorable::SetDefault()
{
    return false;
}

bool YStorable::Store(YXmlItem& item)
{
    item.SetAttribute(attributeName, GetText());
    return true;
}

void YStorable::Load(YXmlItem& item)
{
    // GetCachedAttribute takes no name and relies on the HasAttribute just before it; keep the two
    // together.
    if (item.HasAttribute(attributeName))
        SetText(item.GetCachedAttribute());
    else
        SetDefault();
}

void YValue::LoadDefinition(YXmlItem& definition)
{
    if (definition.HasAttribute(YString("id")))
        attributeName = definition.GetCachedAttribute();
}

YString YValue::GetDisplayText()
{
    if (textCallback) {
        YString result;
        return textCallback(result, *this, YString());
    }
    return FormatValue();
}

bool YValue::SetDisplayText(const YString& text)
{
    if (textCallback) {
        YString scratch;
        // The callback itself changes the value; its result does not matter here.
        textCallback(scratch, *this, text);
        Validate();
        return true;
    }
    bool changed = ParseText(text);
    Validate();
    return changed;
}

YString YValue::GetTextAtIndex(int32_t index)
{
    int32_t n = GetCount();
    // Index 2 of 5 is position 2 / 4 = 0.5. A single item has no span to divide by and gets 0.
    return GetTextAt(n > 1 ? static_cast<double>(index) / (n - 1) : 0.0);
}

bool YValue::SetIndex(int32_t index)
{
    int32_t n = GetCount();
    return SetPosition(n > 1 ? static_cast<double>(index) / (n - 1) : 0.0);
}
