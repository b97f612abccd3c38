/*
 * Gives the analyser settings their initial values, derives the FFT size and overlap in force, and
 * converts the settings to and from an XML element. Storing and loading share functions with a
 * store flag, and both directions must agree on each key and on what its absence means. Several
 * values are left out when they equal the one that absence stands for. Loading clamps numbers and
 * table indexes, while a missing child element leaves its group of settings as it was. The
 * comparison spectrum travels as hexadecimal text in a child of its own.
 */
#include "framework/dsp/YSpectralAnalyzerSettings.h"

#include "framework/core/YStringUtilities.h"
#include "framework/dsp/YEnvelopeXml.h"
#include "framework/dsp/YSignalWindow.h"
#include "framework/dsp/YValueToColor.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Small enough to act as a test for equality: a slope of 3.0 is left out, while 3.0000001 is still
// written.
constexpr double kSameValue = 1e-50;
constexpr int32_t kSpectrumBytes = kYSpectralGridPoints * 4;
constexpr int32_t kSuperResolutionFFTSize = 2048;
// Base of the shift in YSpectralAnalyzerFFTSizeOf, so it must stay the size that index 0 stands
// for.
constexpr int32_t kSmallestFFTSize = 1024;
// "Overlap" and the sonogram's "Alpha" read as these when absent; the
// initial values differ (4 and 1), so a fresh analyser writes them.
constexpr int32_t kOverlapAbsent = 2;
constexpr double kSonogramAlphaAbsent = 0.5;

// Initial look of one processor curve. The flag sets four switches at once and, inverted, the
// colour override.
struct CurveDefaults
{
    bool on;
    uint32_t color;
};
constexpr CurveDefaults kProcessorDefaults[kYSpectralProcessorKinds] = {
    {true, 0xFF0000ACu}, {false, 0xFF00AC00u}, {false, 0xFFAC0000u}, {false, 0xFFAC00ACu}};
constexpr uint32_t kComparisonColor = 0xFFAC0000u;

void StoreBool(YXmlItem& item, const char* key, bool value)
{
    item.SetAttributeInt(key, value ? 1 : 0);
}

// Absent leaves the value.
void LoadBool(YXmlItem& item, const char* key, bool& value)
{
    // GetCachedAttribute takes no key, so it relies on the HasAttribute call just before it; no
    // other lookup on the item may come between the two.
    if (item.HasAttribute(key))
        value = YString::ToInt64(item.GetCachedAttribute()) != 0;
}

// Unlike LoadBool, a missing key resets the setting to the given value instead of keeping the
// current one. This suits switches that are stored only when they differ from it.
bool LoadBoolOr(YXmlItem& item, const char* key, bool absent)
{
    bool value = absent;
    LoadBool(item, key, value);
    return value;
}

// The unwritten value must equal the absent value that the matching LoadReal call uses, or a
// setting left out here would come back changed. A NaN fails the comparison, so it is not written
// and loads as the absent value.
void StoreRealUnless(YXmlItem& item, const char* key, double value, double unwritten)
{
    if (std::fabs(value - unwritten) >= kSameValue)
        item.SetAttributeDouble(key, value);
}

// Absent, unparsable to a finite number: the absent value; then clamped.
double LoadReal(YXmlItem& item, const char* key, double absent, double lo, double hi)
{
    double value = absent;
    if (item.HasAttribute(key)) {
        const double parsed = YString::ToDouble(item.GetCachedAttribute());
        // Needed before the clamp, because std::clamp hands a NaN through unchanged.
        if (std::isfinite(parsed))
            value = parsed;
    }
    return std::clamp(value, lo, hi);
}

int32_t LoadInt(YXmlItem& item, const char* key, int32_t absent, int32_t lo, int32_t hi)
{
    int64_t value = absent;
    if (item.HasAttribute(key))
        value = YString::ToInt64(item.GetCachedAttribute());
    // Clamped in 64 bits before narrowing: an "Overlap" of 4294967298 becomes 16, where narrowing
    // first would wrap it to 2.
    return static_cast<int32_t>(std::clamp<int64_t>(value, lo, hi));
}

// Limits an index to a table of count entries: with a count of 5, -1 becomes 0 and 7 becomes 4.
int32_t Clamp(int32_t value, int32_t count)
{
    return std::clamp(value, 0, count - 1);
}

// withEnabled is false for the comparison curve, whose switch is the separate "ComparisonEnable"
// attribute of the parent. When loading, a missing attribute keeps the current value.
void SerializeCurve(YSpectralCurveSettings& curve, YXmlItem& item, bool store, bool withEnabled)
{
    if (store) {
        if (withEnabled)
            StoreBool(item, "Enabled", curve.enabled);
        StoreBool(item, "Fill", curve.fill);
        StoreBool(item, "Peaks", curve.peaks);
        StoreBool(item, "ShowColorValues", curve.showColorValues);
        StoreBool(item, "OverrideColor", curve.overrideColor);
        item.SetAttribute("Color", curve.color.ToText());
        return;
    }
    if (withEnabled)
        LoadBool(item, "Enabled", curve.enabled);
    LoadBool(item, "Fill", curve.fill);
    LoadBool(item, "Peaks", curve.peaks);
    LoadBool(item, "ShowColorValues", curve.showColorValues);
    LoadBool(item, "OverrideColor", curve.overrideColor);
    if (item.HasAttribute("Color"))
        curve.color = YColor::ParseHex(item.GetCachedAttribute());
}

// A child to store into, emptied first so that storing twice gives the same
// element.
YXmlItem& ChildToStore(YXmlItem& item, const YString& name)
{
    YXmlItem* child = item.GetOrAddSubItem(name);
    // Attributes equal to their default are not written, so an old "Depth" or "Alpha" left in a
    // reused child would otherwise be read back as if it were current.
    child->ClearAttributes();
    child->ClearChildren();
    child->text = YString();
    return *child;
}

// Two conventions meet here. "Enabled", "UseSideChain" and "Pre" are always written, and their
// absence keeps the current value; most others are reset to a default when absent, and each
// default appears both in the store half and in the load half.
void SerializeMain(YSpectralAnalyzerSettings& s, YXmlItem& item, bool store)
{
    using S = YSpectralAnalyzerSettings;
    if (store) {
        StoreBool(item, "Enabled", s.enabled);
        StoreBool(item, "UseSideChain", s.useSideChain);
        StoreBool(item, "Pre", s.pre);
        StoreRealUnless(item, "Slope", s.slope, 3.0);
        StoreRealUnless(item, "Gain", s.gain, 0.0);
        StoreRealUnless(item, "Deharmonize", s.deharmonize, 0.0);
        // Stored by name; the index is clamped first so that an out-of-range setting still picks
        // an entry of the table.
        item.SetAttribute("AnalyzerChannelMode",
                          YChannelModeTable().NameOf(Clamp(s.channelMode, kYSpectralAnalyzerChannelModeCount)));
        // Absence loads as true, so only false needs writing; the switches below that default to
        // false are the mirror case.
        if (!s.normalize)
            StoreBool(item, "Normalize", false);
        if (s.freeze)
            StoreBool(item, "Freeze", true);
        if (s.superResolution)
            StoreBool(item, "SuperResolution", true);
        StoreRealUnless(item, "Alpha", s.alpha, 1.0);
        StoreRealUnless(item, "AverageLength", s.averageLength, 0.1);
        StoreRealUnless(item, "Smoothness", s.smoothness, 0.01);
        if (s.maximizedSmoothing)
            StoreBool(item, "MaximizedSmoothing", true);
        if (s.resolutionDb != -60)
            item.SetAttributeInt("ResolutiondB", s.resolutionDb);
        item.SetAttribute("FFTSize", YFFTSizeTable().NameOf(Clamp(s.fftSize, kYSpectralAnalyzerFFTSizeCount)));
        // The initial overlap of 4 differs from the absent value 2 and is therefore written, while
        // a chosen 2 is left out and loads as 2 again.
        if (s.overlap != kOverlapAbsent)
            item.SetAttributeInt("Overlap", s.overlap);
        item.SetAttribute("WindowType", YGetWindowFunctionName(Clamp(s.windowType, kYSignalWindowTypeCount)));
        return;
    }
    LoadBool(item, "Enabled", s.enabled);
    LoadBool(item, "UseSideChain", s.useSideChain);
    LoadBool(item, "Pre", s.pre);
    s.slope = LoadReal(item, "Slope", 3.0, -S::kSlopeLimit, S::kSlopeLimit);
    s.gain = LoadReal(item, "Gain", 0.0, -S::kGainLimit, S::kGainLimit);
    s.deharmonize = LoadReal(item, "Deharmonize", 0.0, 0.0, 1.0);
    // No absent value is given here: whatever the parser makes of a missing or unknown name is
    // limited to a valid mode.
    s.channelMode = Clamp(YParseChannelMode(item.GetAttribute("AnalyzerChannelMode")),
                          kYSpectralAnalyzerChannelModeCount);
    s.normalize = LoadBoolOr(item, "Normalize", true);
    s.freeze = LoadBoolOr(item, "Freeze", false);
    s.superResolution = LoadBoolOr(item, "SuperResolution", false);
    s.alpha = LoadReal(item, "Alpha", 1.0, 0.0, 1.0);
    s.averageLength = LoadReal(item, "AverageLength", 0.1, 0.0, 1.0);
    s.smoothness = LoadReal(item, "Smoothness", 0.01, 0.0, S::kSmoothnessMaximum);
    s.maximizedSmoothing = LoadBoolOr(item, "MaximizedSmoothing", false);
    s.resolutionDb = LoadInt(item, "ResolutiondB", -60, S::kResolutionMinimum, S::kResolutionMaximum);
    s.fftSize = Clamp(YParseFFTSize(item.GetAttribute("FFTSize")), kYSpectralAnalyzerFFTSizeCount);
    s.overlap = LoadInt(item, "Overlap", kOverlapAbsent, S::kOverlapMinimum, S::kOverlapMaximum);
    if (item.HasAttribute("WindowType"))
        s.windowType = Clamp(YParseSignalWindowType(item.GetCachedAttribute()), kYSignalWindowTypeCount);
    else
        s.windowType = YSignalWindowHann;
}

} // namespace

// Each step doubles the size: 2 gives 1024 << 2 = 4096, and 9 is first limited to 4, giving 16384.
int32_t YSpectralAnalyzerFFTSizeOf(int32_t value)
{
    return kSmallestFFTSize << Clamp(value, kYSpectralAnalyzerFFTSizeCount);
}

YSpectralAnalyzerSettings::YSpectralAnalyzerSettings()
{
    prefiltering.xMin = kPrefilterXMin;
    prefiltering.xMax = kPrefilterXMax;
    prefiltering.yMin = kPrefilterYMin;
    prefiltering.yMax = kPrefilterYMax;
    prefiltering.AddPointPair(0.0, 0.0);
    for (int32_t kind = 0; kind < kYSpectralProcessorKinds; ++kind) {
        YSpectralCurveSettings& curve = processors[kind];
        const bool on = kProcessorDefaults[kind].on;
        // The first kind starts enabled with fill, peaks and colour values shown; the other kinds
        // start with all of these off and their own colour in force.
        curve.enabled = curve.fill = curve.peaks = curve.showColorValues = on;
        curve.overrideColor = !on;
        curve.color = YColor(kProcessorDefaults[kind].color);
    }
    comparison.overrideColor = true;
    comparison.color = YColor(kComparisonColor);
}

int32_t YSpectralAnalyzerSettings::AppliedFFTSize() const
{
    return superResolution ? kSuperResolutionFFTSize : YSpectralAnalyzerFFTSizeOf(fftSize);
}

double YSpectralAnalyzerSettings::AppliedOverlap() const
{
    // An overlap of 1 gives 0, 4 gives 0.75 and 16 gives 0.9375. The lower limit of 1 also rules
    // out a division by zero.
    return 1.0 - 1.0 / std::clamp(overlap, kOverlapMinimum, kOverlapMaximum);
}

void YStoreSpectrum(float (&values)[kYSpectralGridPoints], YXmlItem& item, bool store)
{
    if (store) {
        uint8_t bytes[kSpectrumBytes];
        for (int32_t i = 0; i < kYSpectralGridPoints; ++i) {
            uint32_t word;
            std::memcpy(&word, &values[i], 4);
            // Shifting the bit pattern fixes the byte order whatever the machine's own: 1.0f is
            // 0x3F800000 and is written as 00 00 80 3F.
            for (int32_t b = 0; b < 4; ++b)
                bytes[4 * i + b] = static_cast<uint8_t>(word >> (8 * b));
        }
        YMemoryStream stream;
        stream.Write(bytes, kSpectrumBytes);
        item.text = YStream::ReadAllAsHex(stream, true);
        return;
    }
    // Only a text of the right length is decoded, so a long text costs
    // nothing; every other length gives the flat zero spectrum.
    float loaded[kYSpectralGridPoints] = {};
    // The integer division lets 8193 characters through as well as 8192, so the decoded size is
    // checked again below. Decoding fills a local array, and values is overwritten only at the
    // end, after any throw from WriteHex.
    if (item.text.Length() / 2 == kSpectrumBytes) {
        YMemoryStream stream;
        YStream::WriteHex(stream, item.text);
        if (stream.Size() == kSpectrumBytes) {
            const uint8_t* bytes = stream.Data();
            for (int32_t i = 0; i < kYSpectralGridPoints; ++i) {
                uint32_t word = 0;
                for (int32_t b = 0; b < 4; ++b)
                    word |= static_cast<uint32_t>(bytes[4 * i + b]) << (8 * b);
                std::memcpy(&loaded[i], &word, 4);
            }
        }
    }
    std::memcpy(values, loaded, sizeof loaded);
}

// Storing empties and refills each child it writes. Loading skips a child that is not there, so an
// element with only some of the children changes only those groups, apart from the main
// attributes, which are reset as described for them.
void YSerializeSpectralAnalyzerSettings(YSpectralAnalyzerSettings& s, YColor (&colours)[5], YXmlItem& item,
                                        bool store)
{
    SerializeMain(s, item, store);

    if (store) {
        YXmlItem& prefiltering = ChildToStore(item, "Prefiltering");
        YSerializeEnvelope(s.prefiltering, prefiltering, true);
        StoreRealUnless(prefiltering, "Depth", s.depth, 1.0);
    } else if (YXmlItem* prefiltering = item.FindSubItem("Prefiltering")) {
        // The depth sits on the same child as the curve, so without that child both keep their
        // values.
        YSerializeEnvelope(s.prefiltering, *prefiltering, false);
        s.depth = LoadReal(*prefiltering, "Depth", 1.0, 0.0, 1.0);
    }

    for (int32_t kind = 0; kind < kYSpectralProcessorKinds; ++kind) {
        // The kind's index is part of the element name, "Processor0" for the first, so reordering
        // the kinds would attach stored curves to other processors.
        const YString name = YString("Processor") + YString::FromInt64(kind);
        if (store)
            SerializeCurve(s.processors[kind], ChildToStore(item, name), true, true);
        else if (YXmlItem* child = item.FindSubItem(name))
            SerializeCurve(s.processors[kind], *child, false, true);
    }

    if (store) {
        // While the comparison is off, its curve and spectrum are not stored with it. Loading such
        // an element switches the comparison off and leaves the spectrum in memory untouched.
        if (s.comparisonEnable) {
            StoreBool(item, "ComparisonEnable", true);
            YXmlItem& comparison = ChildToStore(item, "Comparison");
            SerializeCurve(s.comparison, comparison, true, false);
            YStoreSpectrum(s.comparisonSpectrum, comparison, true);
        }
    } else {
        s.comparisonEnable = LoadBoolOr(item, "ComparisonEnable", false);
        if (s.comparisonEnable)
            if (YXmlItem* comparison = item.FindSubItem("Comparison")) {
                SerializeCurve(s.comparison, *comparison, false, false);
                YStoreSpectrum(s.comparisonSpectrum, *comparison, false);
            }
    }

    if (store) {
        // "Enabled" and "Alpha" are also attributes of the parent; the child keeps the sonogram's
        // values apart from them.
        YXmlItem& sonogram = ChildToStore(item, "Sonogram");
        StoreBool(sonogram, "Enabled", s.sonogramEnabled);
        StoreRealUnless(sonogram, "Alpha", s.sonogramAlpha, kSonogramAlphaAbsent);
    } else if (YXmlItem* sonogram = item.FindSubItem("Sonogram")) {
        LoadBool(*sonogram, "Enabled", s.sonogramEnabled);
        s.sonogramAlpha = LoadReal(*sonogram, "Alpha", kSonogramAlphaAbsent, 0.0, 1.0);
    }

    // The colours belong to the caller and not to the settings structure, so they arrive as a
    // separate array, and a missing "Colors" child leaves them as they are.
    if (store)
        YSerializeColorMap(colours, 5, ChildToStore(item, "Colors"), true);
    else if (YXmlItem* colors = item.FindSubItem("Colors"))
        YSerializeColorMap(colours, 5, *colors, false);
}
