/*
 * Keeps settings as attributes that are present only when they differ from their default. Loading
 * and storing a key must use the same default, or a removed attribute comes back as another value.
 */
#include "framework/plugin/YSettingsAttributes.h"

#include "framework/io/YXmlItem.h"

#include <algorithm>
#include <cmath>

namespace YSettingsAttributes {

namespace {
constexpr double StoreEpsilon = 1e-50;
} // namespace

double LoadReal(YXmlItem& item, const char* key, double defaultValue)
{
    if (!item.HasAttribute(YString(key)))
        return defaultValue;
    double v = YString::ToDouble(item.GetCachedAttribute());
    // Only NaN differs from itself, so unusable numbers fall back to the default.
    return v == v ? v : defaultValue;
}

double LoadFraction(YXmlItem& item, const char* key, double defaultValue)
{
    // The default is clamped as well.
    return std::clamp(LoadReal(item, key, defaultValue), 0.0, 1.0);
}

int64_t LoadInteger(YXmlItem& item, const char* key, int64_t defaultValue)
{
    if (!item.HasAttribute(YString(key)))
        return defaultValue;
    return YString::ToInt64(item.GetCachedAttribute());
}

void StoreReal(YXmlItem& item, const char* key, double value, double defaultValue)
{
    // Near 1, neighbouring doubles lie about 1e-16 apart, so there only an exact match counts as
    // the default.
    if (std::fabs(value - defaultValue) < StoreEpsilon)
        item.RemoveAttribute(YString(key));
    else
        item.SetAttributeDouble(YString(key), value);
}

void StoreInteger(YXmlItem& item, const char* key, int64_t value, int64_t defaultValue)
{
    // Removing the attribute also clears an older value left in the element.
    if (value == defaultValue)
        item.RemoveAttribute(YString(key));
    else
        item.SetAttributeInt64(YString(key), value);
}

} // namespace YSettingsAttributes
