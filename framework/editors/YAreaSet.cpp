/*
 * Stores and loads marked frequency bands and their row settings as XML, with one function per
 * type for both directions. The set takes its lock, then hands each "Item" to the area's own
 * Serialize. Loaded numbers are clamped to the ranges in the header, and settings of the set that
 * equal their default are left out when storing.
 */
#include "framework/editors/YAreaSet.h"

#include "framework/io/YXmlItem.h"

#include <algorithm>
#include <cmath>

namespace {

// Infinity and NaN give the fallback rather than a bound; NaN would otherwise pass through
// std::clamp unchanged.
double LoadBounded(const YString& text, double minimum, double maximum, double fallback)
{
    const double value = YString::ToDouble(text);
    return std::isfinite(value) ? std::clamp(value, minimum, maximum) : fallback;
}

// Clamps in 64 bits before narrowing: 4294967297 with limits 0 and 16 gives 16, where a plain cast
// would give 1.
int32_t LoadInt(const YString& text, int32_t minimum, int32_t maximum)
{
    return static_cast<int32_t>(std::clamp<int64_t>(YString::ToInt64(text), minimum, maximum));
}

void SerializeFrequency(YXmlItem& parent, const char* name, double& value, bool store)
{
    if (store) {
        parent.GetOrAddSubItem(name)->SetAttributeDouble("value", value);
        return;
    }
    YXmlItem* item = parent.FindSubItem(name);
    // GetCachedAttribute takes no name and goes with the HasAttribute call just before it, so keep
    // the two adjacent. A missing element or attribute leaves the value as it was.
    if (item && item->HasAttribute("value"))
        value = LoadBounded(item->GetCachedAttribute(), YArea::MinimumLogFrequency, YArea::MaximumLogFrequency,
                            value);
}

void StoreSwitch(YXmlItem& item, const char* name, bool on)
{
    if (on)
        item.SetAttributeInt(name, 1);
    else
        item.RemoveAttribute(name);
}

} // namespace

void YArea::Serialize(YXmlItem& item, bool store)
{
    SerializeFrequency(item, "Min", lowerLogFrequency, store);
    SerializeFrequency(item, "Max", upperLogFrequency, store);
    if (store) {
        item.SetAttribute("Color", color.ToText());
        item.SetAttributeInt("Enabled", flags & 3);
        item.SetAttributeInt("Row", row);
        item.SetAttributeInt("Height", height);
        item.SetAttribute("Name", name);
        return;
    }
    color = YColor::ParseHex(item.GetAttribute("Color"));
    // Only the two check-state bits are replaced. From the initial 0x27, a stored 0 gives 0x24 and
    // a missing attribute gives 0x25.
    flags = static_cast<uint8_t>((flags & ~3) | LoadInt(item.GetAttribute("Enabled", "1"), 0, 3));
    if (item.HasAttribute("Row"))
        row = LoadInt(item.GetCachedAttribute(), 0, MaximumRow);
    if (item.HasAttribute("Height"))
        height = LoadInt(item.GetCachedAttribute(), 1, MaximumHeight);
    if (item.HasAttribute("Name"))
        name = item.GetCachedAttribute();
}

void YAreaSet::Serialize(YXmlItem& item, bool store)
{
    YScopedLock hold(&mLock);
    if (store) {
        for (YArea& area : areas)
            area.Serialize(*item.AddSubItem("Item"), true);
        if (rowHeight != DefaultRowHeight)
            item.SetAttributeInt("RowHeight", rowHeight);
        else
            item.RemoveAttribute("RowHeight");
        StoreSwitch(item, "FromTop", fromTop);
        StoreSwitch(item, "InvertRows", invertRows);
        StoreSwitch(item, "MaximizeRows", maximizeRows);
        // Doubles next to 0.5 differ from it by far more than 1e-50, so this is in effect an exact
        // comparison.
        if (std::fabs(opacity - DefaultOpacity) >= 1e-50)
            item.SetAttributeDouble("Alpha", opacity);
        else
            item.RemoveAttribute("Alpha");
        return;
    }
    // Read into a separate vector of fresh areas, so attributes missing from an item take the
    // YArea defaults, not values of an area being replaced.
    std::vector<YArea> loaded;
    YXmlItemIterator items(&item, "Item");
    while (YXmlItem* sub = items.Next()) {
        loaded.emplace_back();
        loaded.back().Serialize(*sub, false);
    }
    areas = std::move(loaded);
    // A missing attribute means the default, matching what storing leaves out; keeping the
    // previous value would carry over an old setting.
    rowHeight = item.HasAttribute("RowHeight")
                    ? LoadInt(item.GetCachedAttribute(), MinimumRowHeight, MaximumRowHeight)
                    : DefaultRowHeight;
    fromTop = YString::ToInt64(item.GetAttribute("FromTop")) != 0;
    invertRows = YString::ToInt64(item.GetAttribute("InvertRows")) != 0;
    maximizeRows = YString::ToInt64(item.GetAttribute("MaximizeRows")) != 0;
    opacity = item.HasAttribute("Alpha") ? LoadBounded(item.GetCachedAttribute(), 0.0, 1.0, DefaultOpacity)
                                         : DefaultOpacity;
}
