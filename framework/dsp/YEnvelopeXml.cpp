/*
 * Saves an envelope to an XML item or loads it back, in one function whose store argument picks
 * the direction. Saving leaves out switches that are off and reals that are practically zero.
 * Loading counts the points first, then replaces the old ones, and runs Normalize once the list is
 * complete.
 */
#include "framework/dsp/YEnvelopeXml.h"

#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YTranslate.h"
#include "framework/dsp/YEnvelope.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YXmlItem.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kZero = 1e-50;
// Set on every point loaded without "Flags": lock sides and proportional.
constexpr uint32_t kLoadedWithoutFlags = YEnvelopePoint::SymmetricFlag | YEnvelopePoint::SmallerSideFlag;

// Off removes the attribute instead of writing 0, which also clears one set earlier on the same
// item.
void StoreFlag(YXmlItem& item, const char* name, bool on)
{
    if (on)
        item.SetAttributeInt(name, 1);
    else
        item.RemoveAttribute(name);
}

bool LoadFlag(YXmlItem& item, const char* name)
{
    return YString::ToInt64(item.GetAttribute(name)) != 0;
}

void StoreReal(YXmlItem& item, const char* name, double value)
{
    // NaN fails this comparison too, so it is removed like a zero.
    if (std::fabs(value) >= kZero)
        item.SetAttributeDouble(name, value);
    else
        item.RemoveAttribute(name);
}

double LoadReal(YXmlItem& item, const char* name)
{
    const double value = YString::ToDouble(item.GetAttribute(name));
    // Infinity and NaN become 0. The clamps in LoadPoint rely on this, since std::clamp would pass
    // a NaN through.
    return std::isfinite(value) ? value : 0.0;
}

void StorePoint(const YEnvelopePoint& point, YXmlItem& item)
{
    StoreReal(item, "x", point.x);
    StoreReal(item, "y", point.y);
    StoreReal(item, "c", point.c);
    StoreReal(item, "cx", point.cx);
    item.SetAttribute("Type", YEnvelopePointKindToName(point.type));
    // Flags with the top bit set are written as a negative number; the cast to uint32_t in
    // LoadPoint restores the same bits.
    item.SetAttributeInt("Flags", static_cast<int32_t>(point.flags));
    item.SetAttribute("SmoothingType", YEnvelopeSmoothingTypeToName(point.smoothingType));
    StoreReal(item, "SmoothX1", point.SmoothX1);
    if (!point.Has(YEnvelopePoint::SymmetricFlag))
        StoreReal(item, "SmoothX2", point.SmoothX2);
}

YEnvelopePoint LoadPoint(YXmlItem& item)
{
    YEnvelopePoint point;
    point.x = LoadReal(item, "x");
    point.y = LoadReal(item, "y");
    point.c = std::clamp(LoadReal(item, "c"), -1.0, 1.0);
    point.cx = std::clamp(LoadReal(item, "cx"), -1.0, 1.0);
    // GetCachedAttribute takes no name, so it must directly follow its HasAttribute call. Without
    // a type the clamped c decides, so c is read first: 0 gives YEnvelopePointMode2, 0.3 gives
    // YEnvelopePointMode3.
    if (item.HasAttribute("Type"))
        point.type = YParseEnvelopePointKind(item.GetCachedAttribute());
    else
        point.type = std::fabs(point.c) < kZero ? YEnvelopePointMode2 : YEnvelopePointMode3;
    if (item.HasAttribute("Flags"))
        point.flags = static_cast<uint32_t>(YString::ToInt64(item.GetCachedAttribute()));
    else
        point.flags = static_cast<uint32_t>(YString::ToInt64(item.GetAttribute("fixed"))) | kLoadedWithoutFlags;
    point.smoothingType = YParseEnvelopeSmoothingType(item.GetAttribute("SmoothingType"));
    point.SmoothX1 = LoadReal(item, "SmoothX1");
    // Needs the flags set above. A point loaded without "Flags" has SymmetricFlag, so it takes
    // SmoothX1 for both sides.
    point.SmoothX2 = point.Has(YEnvelopePoint::SymmetricFlag) ? point.SmoothX1 : LoadReal(item, "SmoothX2");
    return point;
}

} // namespace

void YSerializeEnvelope(YEnvelope& envelope, YXmlItem& item, bool store)
{
    if (store) {
        StoreFlag(item, "DrawingMode", envelope.DrawingMode);
        StoreFlag(item, "SnapToGridX", envelope.SnapToGridX);
        StoreFlag(item, "SnapToGridY", envelope.SnapToGridY);
        // Points are added to what the item holds, so it should have no "Point" items beforehand.
        for (const YEnvelopePoint& point : envelope.points)
            StorePoint(point, *item.AddSubItem("Point"));
        return;
    }
    // A document beyond the bound is refused whole, the envelope unchanged.
    int32_t count = 0;
    YXmlItemIterator counter(&item, "Point");
    while (counter.Next() != nullptr)
        if (++count > YEnvelopeMaximumPoints)
            throw YException(YString(),
                             YFormat(YTranslate(YString("An envelope can hold at most {0} points.")))
                                 .ArgInt64(YEnvelopeMaximumPoints)
                                 .GetString(),
                             YException::DataError);
    envelope.DrawingMode = LoadFlag(item, "DrawingMode");
    envelope.SnapToGridX = LoadFlag(item, "SnapToGridX");
    envelope.SnapToGridY = LoadFlag(item, "SnapToGridY");
    envelope.points.clear();
    envelope.points.reserve(static_cast<size_t>(count));
    // A second iterator, because the counting one has already run to its end.
    YXmlItemIterator points(&item, "Point");
    while (YXmlItem* point = points.Next())
        envelope.points.push_back(LoadPoint(*point));
    envelope.Normalize();
}
