// Keeping an effect's parameter descriptors as "parameter"+identifier
// attributes of one element.

#include "framework/core/YAccentFolding.h"
#include "framework/core/YStringUtilities.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YPlugin.h"

namespace {

const char* const KeyPrefix = "parameter";
const char* const EnumSuffix = "Enum";

// The identifier "gain" gives the attribute "parametergain". Changing an identifier therefore cuts
// the parameter off from settings already stored under the old one.
YString Key(const YParameterDescriptor& d)
{
    return YString::ConcatLiteralFirst(KeyPrefix, d.identifier);
}

// An index outside the table gives an empty text, so a bad value never reads past the items.
YString ItemText(const YParameterDescriptor& d, int32_t index)
{
    if (d.enumeration.items == nullptr || index < 0 || index >= d.enumeration.count)
        return YString();
    return YString::YStringCopy8Bit(d.enumeration.items[index]);
}

// The minimum is applied last and wins if the range is reversed. NaN fails both comparisons and
// passes through, so callers must replace it beforehand.
template <typename T>
T Limit(T v, T minimum, T maximum)
{
    if (v > maximum)
        v = maximum;
    if (v < minimum)
        v = minimum;
    return v;
}

// The attribute's integer, or the fallback when it is missing.
int64_t ReadInteger(YXmlItem& item, const YString& key, int64_t fallback)
{
    // GetCachedAttribute takes no key and relies on the HasAttribute call just before it, so no
    // other lookup may come between the two.
    if (!item.HasAttribute(key))
        return fallback;
    return YString::ToInt64(item.GetCachedAttribute());
}

} // namespace

// Writes one attribute per storable descriptor and then lets the hook add to the same element. The
// answer is false on every path, so it tells nothing about success.
bool YPlugin::StoreParameters(YXmlItem& item)
{
    int32_t n = info.ParameterCount();
    for (int32_t i = 0; i < n; ++i) {
        const YParameterDescriptor* d = info.Parameter(i);
        if (d == nullptr)
            continue;
        YString key = Key(*d);
        switch (d->type) {
        case YParameterType::Real:
            item.SetAttributeDouble(key, YLoadRelaxed(d->real.value));
            break;
        case YParameterType::Integer:
            item.SetAttributeInt(key, YLoadRelaxed(d->integer.value));
            break;
        case YParameterType::Enumeration:
            // The item's text is stored instead of its index, under a key such as
            // "parametermodeEnum", so a choice survives a reordering of the items.
            item.SetAttribute(key + YString(EnumSuffix), ItemText(*d, YLoadRelaxed(d->enumeration.value)));
            break;
        case YParameterType::Boolean:
            item.SetAttributeInt(key, YLoadRelaxed(d->boolean.value) != 0 ? 1 : 0);
            break;
        case YParameterType::Group:
            // A group without an enable switch has no state to keep.
            if (d->group.enable != nullptr)
                item.SetAttributeInt(key, YLoadRelaxed(*d->group.enable) != 0 ? 1 : 0);
            break;
        case YParameterType::Text:
            item.SetAttribute(key, d->text);
            break;
        default:
            break;
        }
    }
    // The hook serves both directions: the first field is true here and false in LoadParameters.
    YStoreRecord record{true, &item};
    ParametersHook(&record);
    return false;
}

// Fills the descriptors first, then runs the hook, then the follow-up steps. A missing attribute
// resets its parameter to the default instead of keeping the current value.
bool YPlugin::LoadParameters(YXmlItem& item)
{
    int32_t n = info.ParameterCount();
    for (int32_t i = 0; i < n; ++i) {
        YParameterDescriptor* d = info.Parameter(i);
        if (d == nullptr)
            continue;
        YString key = Key(*d);
        switch (d->type) {
        case YParameterType::Real: {
            // A missing attribute loads the exact default.
            double v = item.HasAttribute(key) ? YString::ToDouble(item.GetCachedAttribute())
                                              : d->real.defaultValue;
            if (v != v)  // not a number: the default
                v = d->real.defaultValue;
            YStoreRelaxed(d->real.value, Limit(v, d->real.minimum, d->real.maximum));
            break;
        }
        case YParameterType::Integer: {
            // Limited in 64 bits before narrowing: with a range of 0 to 100, a stored 4294967296
            // gives 100, where narrowing first would give 0.
            int64_t v = ReadInteger(item, key, d->integer.defaultValue);
            YStoreRelaxed(d->integer.value,
                          static_cast<int32_t>(Limit<int64_t>(v, d->integer.minimum, d->integer.maximum)));
            break;
        }
        case YParameterType::Enumeration: {
            YString enumKey = key + YString(EnumSuffix);
            if (item.HasAttribute(enumKey)) {
                YString text = item.GetCachedAttribute();
                d->enumeration.loadedByName = 1;
                // A text that matches no item leaves the default index. Where two items share a
                // text, the first one is taken.
                int32_t index = d->enumeration.defaultIndex;
                for (int32_t k = 0; k < d->enumeration.count; ++k) {
                    if (YStringUtil::Equal(ItemText(*d, k), text)) {
                        index = k;
                        break;
                    }
                }
                YStoreRelaxed(d->enumeration.value, index);
            } else {
                // Without the text attribute, a plain number under the unsuffixed key is accepted
                // as the index.
                d->enumeration.loadedByName = 0;
                int64_t v = ReadInteger(item, key, d->enumeration.defaultIndex);
                // An empty item list gives 0 as the last index, which keeps the limits in order.
                int64_t last = d->enumeration.count > 0 ? d->enumeration.count - 1 : 0;
                YStoreRelaxed(d->enumeration.value, static_cast<int32_t>(Limit<int64_t>(v, 0, last)));
            }
            break;
        }
        case YParameterType::Boolean:
            // Keeps the low byte as it is, so a stored 2 stays 2 in memory; StoreParameters writes
            // any non-zero value back as 1.
            YStoreRelaxed(d->boolean.value,
                          static_cast<uint8_t>(ReadInteger(item, key, d->boolean.defaultValue) & 0xFF));
            break;
        case YParameterType::Group:
            if (d->group.enable != nullptr)
                YStoreRelaxed(*d->group.enable,
                              static_cast<uint8_t>(ReadInteger(item, key, d->group.defaultValue) & 0xFF));
            break;
        case YParameterType::Text:
            // A missing attribute empties the text, since these descriptors have no default text.
            d->text = item.GetAttribute(key, YString());
            break;
        default:
            break;
        }
    }
    {
        // The lock covers the hook only and is released at the end of this block, before the steps
        // below.
        YPluginScopedLock hold(this, YSynchronizer::Infinite);
        YStoreRecord record{false, &item};
        ParametersHook(&record);
    }
    // These steps come last so that they find both the descriptor values and the hook's data
    // already loaded.
    ParametersLoaded();
    Update();
    SnapParameters();
    return false;
}
