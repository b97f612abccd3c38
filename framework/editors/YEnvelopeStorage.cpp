#include "framework/editors/YEnvelopeStorage.h"

#include "framework/core/YSynchronizer.h"
#include "framework/dsp/YEnvelope.h"
#include "framework/dsp/YEnvelopeXml.h"
#include "framework/io/YXmlItem.h"

#include <cmath>

namespace {

constexpr double kSame = 1e-50;

float ParseFloat(const YString& text)
{
    const double value = YString::ToDouble(text);
    return std::isfinite(value) ? static_cast<float>(value) : 0.0f;
}

} // namespace

void YXmlSerializeFloats(YXmlItem& item, bool store, float* values, int32_t count, const YString& prefix,
                         int32_t first)
{
    for (int32_t i = 0; i < count; ++i) {
        const YString key = prefix + YString::FromInt64(int64_t(first) + i);
        if (store) {
            item.SetAttributeFloat(key, values[i]);
            continue;
        }
        if (YXmlItem* sub = item.FindSubItem(key))
            values[i] = ParseFloat(sub->GetRequiredAttribute("value"));
        else
            values[i] = ParseFloat(item.GetAttribute(key));
    }
}

void YXmlSerialize32Floats(YXmlItem& item, bool store, float (&values)[32], const YString& prefix, int32_t first)
{
    YXmlSerializeFloats(item, store, values, 32, prefix, first);
}

bool YEnvelopePresetBase::StorePreset(YXmlItem& item)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(GetLock());
    YEnvelope& envelope = GetEnvelope();
    item.SetAttributeDouble("minx", envelope.xMin);
    item.SetAttributeDouble("maxx", envelope.xMax);
    item.SetAttributeDouble("miny", envelope.yMin);
    item.SetAttributeDouble("maxy", envelope.yMax);
    YSerializeEnvelope(envelope, item, true);
    return true;
}

bool YEnvelopePresetBase::LoadPreset(YXmlItem& item)
{
    {
        YScopedLock hold = YScopedLock::YScopedLockOptional(GetLock());
        YSerializeEnvelope(GetEnvelope(), item, false);
    }
    OnPresetLoaded();
    return true;
}

bool YEnvelopePresetBase::PresetRangesMatch(YXmlItem& item)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(GetLock());
    const YEnvelope& envelope = GetEnvelope();
    const struct
    {
        const char* key;
        double own;
    } ranges[] = {{"minx", envelope.xMin}, {"maxx", envelope.xMax}, {"miny", envelope.yMin}, {"maxy", envelope.yMax}};
    for (const auto& r : ranges) {
        if (!item.HasAttribute(r.key))
            continue;
        const double stored = YString::ToDouble(item.GetCachedAttribute());
        if (!(std::fabs(stored - r.own) < kSame))
            return false;
    }
    return true;
}
