/*
 * Writes envelopes and numbered float arrays to XML items, reads them back and draws small
 * pictures of stored envelopes. Storing puts the four ranges beside the points while loading takes
 * back the points alone, so MakePresetImage first has PresetRangesMatch compare the ranges and
 * then loads into an envelope of its own that carries the live ranges. The live envelope is used
 * under the lock from GetLock, which is released before OnPresetLoaded or the drawing runs.
 */
#include "framework/editors/YEnvelopeStorage.h"

#include "framework/core/YColor.h"
#include "framework/core/YSynchronizer.h"
#include "framework/dsp/YEnvelope.h"
#include "framework/dsp/YEnvelopeComputer.h"
#include "framework/dsp/YEnvelopeXml.h"
#include "framework/graphics/YBitmap.h"
#include "framework/io/YXmlItem.h"

#include <cmath>
#include <vector>

namespace {

// Far finer than the spacing of doubles near ordinary values (about 2e-16 at 1), so in effect the
// ranges must be equal.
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
        // Widened before the addition, so a large first cannot overflow 32 bits; first 32 and i 3
        // give the prefix followed by 35.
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
        // Takes no key: it relies on the HasAttribute call just before, so no other lookup may
        // come between.
        const double stored = YString::ToDouble(item.GetCachedAttribute());
        // Written as a negated test so that a NaN difference counts as a mismatch.
        if (!(std::fabs(stored - r.own) < kSame))
            return false;
    }
    return true;
}

bool YEnvelopePresetBase::MakePresetImage(YXmlItem& item, YBitmap& picture, YColor colour)
{
    if (!PresetRangesMatch(item))
        return false;
    YEnvelope stored;
    {
        YScopedLock hold = YScopedLock::YScopedLockOptional(GetLock());
        const YEnvelope& own = GetEnvelope();
        // The ranges must be in place before the points load, since loading clamps the points into
        // them.
        stored.xMin = own.xMin;
        stored.xMax = own.xMax;
        stored.yMin = own.yMin;
        stored.yMax = own.yMax;
    }
    YSerializeEnvelope(stored, item, false);
    const uint32_t a = colour.Alpha();
    picture.FillRectPlain(0, 0, picture.Width() - 1, picture.Height() - 1, colour.value & 0x00FFFFFFu);
    // Full alpha 255 gives the frame (256 x 32) / 256 = 32.
    picture.FrameRect<YColorOp::Copy>(YRect{0, 0, picture.Width() - 1, picture.Height() - 1},
                                      (colour.value & 0x00FFFFFFu) | ((((a + 1) * 32) / 256) << 24));
    YDrawEnvelopeThumbnail(stored, picture, colour, true);
    return true;
}

void YDrawEnvelopeThumbnail(const YEnvelope& envelope, YBitmap& picture, YColor colour, bool overlay)
{
    const int32_t w = picture.Width() - 2, h = picture.Height() - 2;
    if (w < 1 || h < 1 || envelope.PointCount() == 0 || !(envelope.yMax > envelope.yMin))
        return;
    YEnvelopeComputer computer(envelope);
    std::vector<double> samples(static_cast<size_t>(w));
    // One sample at the start of each column: w = 100 over 0 ... 1 samples 0, 0.01 and so on up to
    // 0.99.
    computer.FillDouble(samples.data(), envelope.xMin, (envelope.xMax - envelope.xMin) / w, w);
    // Rows grow downwards, so yMin lands on row h and yMax on row 0.
    const auto row = [&](double v) { return h - (v - envelope.yMin) * h / (envelope.yMax - envelope.yMin); };
    double px = 1, py = row(samples[0]);
    for (int32_t i = 0; i < w; ++i) {
        const double y = row(samples[i]);
        if (overlay)
            picture.DrawLineSubpixel<YColorOp::Overlay>(px, py, i + 1, y, colour.value);
        else
            picture.DrawLineSubpixel<YColorOp::Alphablend>(px, py, i + 1, y, colour.value);
        px = i + 1;
        py = y;
    }
}
