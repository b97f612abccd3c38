// The equalizer's part of the host state document, including the form
// written by the old three-band version.
#include "plugins/quindle/QuindleAudioEffectPlugin.h"
#include "plugins/quindle/QuindleEditor.h"
#include "plugins/quindle/QuindleShapeGraph.h"

#include "framework/core/YStringUtilities.h"
#include "framework/io/YXmlItem.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Old three-band defaults: 1 kHz, 0 dB, displayed Q 1.
constexpr double kLegacyFrequency = 1000.0;
constexpr double kLegacyQ = 1.0;
// The old low, middle and high bands land in slots 0, 3 and 5 of the six; slots 1, 2 and 4 keep
// what the graph points gave them.
constexpr int32_t kLegacyLowBand = 0;
constexpr int32_t kLegacyMiddleBand = 3;
constexpr int32_t kLegacyHighBand = 5;

// GetCachedAttribute returns what the HasAttribute call just before it found, so no other lookup
// on item may come between the two. The fallback covers a missing attribute, not an unreadable
// one.
double NumberOr(YXmlItem& item, const YString& key, double fallback)
{
    if (!item.HasAttribute(key))
        return fallback;
    return YString::ToDouble(item.GetCachedAttribute());
}

int64_t IntegerOr(YXmlItem& item, const YString& key, int64_t fallback)
{
    if (!item.HasAttribute(key))
        return fallback;
    return YString::ToInt64(item.GetCachedAttribute());
}

YString ItemKey(int32_t n) { return YString("Item") + YString::FromInt64(n); }

constexpr double kStoreEpsilon = 1e-50;
constexpr int32_t kQDecimals = 6;

using Band = QuindleAudioEffectPlugin::BandPoint;

// One band of the old three-band form; prefix is "low", "mid" or "high"
// for the frequency, gainPrefix "low", "middle" or "high" for the gain and
// the Q.
void LoadLegacyBand(YXmlItem& item, Band& b, const char* prefix, const char* gainPrefix, const char* shelfKey,
                    int32_t shelfType)
{
    const YString p = YString("parameter") + YString(prefix);
    const YString g = YString("parameter") + YString(gainPrefix);
    // The middle band passes a null shelfKey, which short-circuits the lookup and leaves it a
    // peak; for the other two a missing or zero key also gives a peak.
    b.type = shelfKey != nullptr && IntegerOr(item, shelfKey, 0) != 0 ? shelfType : YAudioFilters::Peak;
    b.frequency = std::log10(NumberOr(item, p + YString("freq"), kLegacyFrequency));
    b.gain = NumberOr(item, g + YString("gain"), 0.0);
    b.width = QuindleBand::QToWidth(NumberOr(item, g + YString("q"), kLegacyQ));
    b.enabled = true;
}

}  // namespace

// Several attributes are left out at their defaults and LoadPoint puts the same defaults back, so
// a default changed in one must change in the other. Nothing is removed here, so point has to be a
// fresh element.
void QuindleBand::StorePoint(const Band& b, YXmlItem& point)
{
    point.SetAttributeDouble("x", b.frequency);
    point.SetAttributeDouble("y", b.gain);
    if (!b.enabled)
        point.SetAttribute("enabled", "0");
    point.SetAttribute("q", YString::FromDouble(WidthToQ(b.width), kQDecimals));
    point.SetAttribute("type", StoredName(b.type));
    if (b.order != 0)
        point.SetAttributeInt("Order", b.order);
    if (std::fabs(b.harmonicsDepth) >= kStoreEpsilon)
        point.SetAttributeDouble("Harmonics.Depth", b.harmonicsDepth);
    if (b.harmonicsMaxCount != DefaultHarmonicsCount)
        point.SetAttributeInt("Harmonics.MaxCount", b.harmonicsMaxCount);
    if (std::fabs(b.harmonicsSemitones - DefaultHarmonicsSemitones) >= kStoreEpsilon)
        point.SetAttributeDouble("Harmonics.Semitones", b.harmonicsSemitones);
    if (!b.left)
        point.SetAttribute("L", "0");
    if (!b.right)
        point.SetAttribute("R", "0");
    YXmlItem* flags = point.AddSubItem("Harmonics");
    for (int32_t n = 0; n < HarmonicFlagCount; ++n)
        flags->SetAttributeInt(ItemKey(n), b.harmonics[n] ? 1 : 0);
}

// A missing x, y, type or flag list keeps what b already holds, so the caller must fill b first;
// the other missing fields get fixed defaults.
void QuindleBand::LoadPoint(YXmlItem& point, Band& b)
{
    b.frequency = NumberOr(point, "x", b.frequency);
    b.gain = NumberOr(point, "y", b.gain);
    b.enabled = IntegerOr(point, "enabled", 1) != 0;
    b.width = QToWidth(NumberOr(point, "q", 0.0));
    if (point.HasAttribute("type"))
        b.type = TypeOfStoredName(point.GetCachedAttribute());
    // Clamping in 64 bits comes before the narrowing: 4294967297 would otherwise wrap to 1 instead
    // of ending at MaximumOrder.
    b.order = static_cast<int32_t>(std::clamp<int64_t>(IntegerOr(point, "Order", 0), 0, MaximumOrder));
    b.harmonicsDepth = NumberOr(point, "Harmonics.Depth", 0.0);
    b.harmonicsMaxCount = static_cast<int32_t>(std::clamp<int64_t>(
        IntegerOr(point, "Harmonics.MaxCount", DefaultHarmonicsCount), MinimumHarmonicsCount, MaximumCount));
    b.harmonicsSemitones = NumberOr(point, "Harmonics.Semitones", DefaultHarmonicsSemitones);
    b.left = IntegerOr(point, "L", 1) != 0;
    b.right = IntegerOr(point, "R", 1) != 0;
    if (YXmlItem* flags = point.FindSubItem("Harmonics")) {
        for (int32_t n = 0; n < HarmonicFlagCount; ++n) {
            const YString key = ItemKey(n);
            // A flag may be a child element with a value attribute or, as StorePoint writes it, an
            // attribute of the list; the child wins if both exist.
            if (YXmlItem* child = flags->FindSubItem(key))
                b.harmonics[n] = IntegerOr(*child, "value", 0) != 0;
            else
                b.harmonics[n] = IntegerOr(*flags, key, 0) != 0;
        }
    }
}

void QuindleAudioEffectPlugin::StoreBands(YXmlItem& item)
{
    Band copy[Engine::Bands];
    {
        // The lock covers the copying alone, so building the band elements does not hold up the
        // audio thread.
        auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
        for (int32_t i = 0; i < Engine::Bands; ++i)
            copy[i] = engine.bands[i];
    }
    YXmlItem* graph = item.AddSubItem("Graph");
    for (const Band& b : copy)
        QuindleBand::StorePoint(b, *graph->AddSubItem("point"));
    {
        YScopedLock holdAreas(&areas.Lock());
        areas.Serialize(*item.AddSubItem("Areas"), true);
    }
    if (engine.autoListen)
        item.SetAttributeInt("AutoListenEnabled", 1);
    else
        item.RemoveAttribute("AutoListenEnabled");
    analyzer.Serialize(*item.AddSubItem("Analyzer"), true);
    // LoadBands takes a missing halfgain as 1 and doubles the gains, so without this 0 a stored 6
    // dB would come back as 12 dB.
    item.SetAttributeInt("halfgain", 0);
}

bool QuindleAudioEffectPlugin::StoreParameters(YXmlItem& item)
{
    const bool result = YAudioEffectPlugin::StoreParameters(item);
    StoreBands(item);
    return result;
}

void QuindleAudioEffectPlugin::LoadBands(YXmlItem& item)
{
    // Read everything into a copy first: the engine changes in one step.
    Band loaded[Engine::Bands];
    Engine::DefaultBands(loaded);
    // A band without a stored point stays off; LoadPoint switches its band on unless the point
    // says otherwise.
    for (Band& b : loaded)
        b.enabled = false;

    if (YXmlItem* graph = item.FindSubItem("Graph")) {
        YXmlItemIterator points(graph, "point");
        for (int32_t i = 0; i < Engine::Bands; ++i) {
            YXmlItem* point = points.Next();
            if (point == nullptr)
                break;
            QuindleBand::LoadPoint(*point, loaded[i]);
        }
    }
    YAreaSet loadedAreas;
    if (YXmlItem* stored = item.FindSubItem("Areas"))
        loadedAreas.Serialize(*stored, false);
    const bool autoListen = IntegerOr(item, "AutoListenEnabled", 0) != 0;

    // This attribute marks the old form. Its bands are read after the graph, so they override
    // slots 0, 3 and 5, and before the halfgain step, so that step applies to their gains too.
    if (item.HasAttribute("parameterhighfreq")) {
        LoadLegacyBand(item, loaded[kLegacyLowBand], "low", "low", "parameterlowshelf", YAudioFilters::LowShelf);
        LoadLegacyBand(item, loaded[kLegacyHighBand], "high", "high", "parameterhighshelf", YAudioFilters::HighShelf);
        LoadLegacyBand(item, loaded[kLegacyMiddleBand], "mid", "middle", nullptr, YAudioFilters::Peak);
    }
    if (IntegerOr(item, "halfgain", 1) != 0)
        for (Band& b : loaded)
            b.gain *= 2.0;
    for (Band& b : loaded)
        b.Clamp();

    YXmlItem* analyzerItem = item.FindSubItem("Analyzer");
    // Held to the end of the method, so bands, listening state, areas and analyzer change as one
    // step for whoever takes this lock. The areas lock is taken inside it, an order other code
    // must keep to avoid a deadlock.
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    for (int32_t i = 0; i < Engine::Bands; ++i)
        engine.bands[i].StoreFrom(loaded[i]);
    engine.autoListen = autoListen;
    {
        YScopedLock holdAreas(&areas.Lock());
        // Without a stored Areas item these are the values of a new set, so the previous areas are
        // dropped; a missing Analyzer item leaves the analyzer as it was.
        areas.areas = std::move(loadedAreas.areas);
        areas.rowHeight = loadedAreas.rowHeight;
        areas.fromTop = loadedAreas.fromTop;
        areas.invertRows = loadedAreas.invertRows;
        areas.maximizeRows = loadedAreas.maximizeRows;
        areas.opacity = loadedAreas.opacity;
    }
    if (analyzerItem != nullptr)
        analyzer.Serialize(*analyzerItem, false);
}

bool QuindleAudioEffectPlugin::LoadParameters(YXmlItem& item)
{
    // Bands go first because the redesign that follows the plain parameters has to see them;
    // LoadBands has released its locks by then.
    LoadBands(item);
    // The plain parameters, then the redesign.
    const bool result = YAudioEffectPlugin::LoadParameters(item);
    if (editorObject != nullptr)
        editorObject->RefreshBands();
    return result;
}
