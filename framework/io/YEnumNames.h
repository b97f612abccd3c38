#pragma once

#include "framework/core/YString.h"

#include <cstdint>
#include <mutex>

// Name to value for an enumeration whose value is its name's position: a
// hash table of exactly N slots with coalesced chaining, built once on first
// use (thread-safe) and read-only afterwards. Names match with accents and
// ASCII case ignored; the hash folds ASCII case only.
class YEnumNameTable
{
public:
    YEnumNameTable(const char* const* names, int32_t count, int32_t* slots, int32_t* next)
        : mNames(names), mCount(count), mSlots(slots), mNext(next)
    {
    }
    YEnumNameTable(const YEnumNameTable&) = delete;
    YEnumNameTable& operator=(const YEnumNameTable&) = delete;

    // h = 1; for each of the first min(prefix, length) characters: ASCII
    // capitals + 32, the low byte as a signed byte x, h ^= x * (k + 5).
    static int32_t Hash(const YString& text, int32_t prefixLength);
    int32_t BucketOf(const YString& text) const;

    // Chooses the prefix length and places the names; runs once.
    void Build();
    // The index of the matching name, -1 when none; builds first if needed.
    int32_t Find(const YString& text);
    // 0 for an empty text (no lookup), else Find.
    int32_t Parse(const YString& text);
    // The name of a value, or the empty text outside 0..N-1.
    const char* NameOf(int32_t value) const;

    int32_t Count() const { return mCount; }
    int32_t PrefixLength();

private:
    void BuildOnce();

    const char* const* mNames;
    int32_t mCount;
    int32_t* mSlots;
    int32_t* mNext;
    int32_t mPrefixLength = 1;
    std::once_flag mBuilt;
};

// A table with its slots sized at compile time.
template <int32_t N>
class YEnumNameTableN : public YEnumNameTable
{
public:
    explicit YEnumNameTableN(const char* const (&names)[N]) : YEnumNameTable(names, N, mSlotStorage, mNextStorage) {}

private:
    int32_t mSlotStorage[N] = {};
    int32_t mNextStorage[N] = {};
};

// Parse functions: an empty text gives 0; an unknown text gives 0 unless
// the comment says it raises "Invalid <enumeration> identifier to parse
// ({0})." (code 0). To-name functions give static names, "" out of range.
// YAudioFilters::FilterType, 9 names.
int32_t YParseFilterType(const YString& text);
// low-pass slope of the equalizer graph, 11 names.
int32_t YParseLowPassSlope(const YString& text);
// high-pass slope of the equalizer graph, 11 names.
int32_t YParseHighPassSlope(const YString& text);
// YLocale::Language, 142 names.
int32_t YParseLanguage(const YString& text);
const char* YLanguageToName(int32_t value);
// YLocale::Country, 241 names.
int32_t YParseCountry(const YString& text);
const char* YCountryToName(int32_t value);
// YThread::Priority, 7 names.
int32_t YParseThreadPriority(const YString& text);
const char* YThreadPriorityToName(int32_t value);
// YEnvelopePointType, 8 names.
int32_t YParseEnvelopePointKind(const YString& text);
const char* YEnvelopePointKindToName(int32_t value);
// YEnvelopeSmoothingType, 2 names.
int32_t YParseEnvelopeSmoothingType(const YString& text);
const char* YEnvelopeSmoothingTypeToName(int32_t value);
// YHorizontalObjectLayout, 3 names.
int32_t YParseHorizontalObjectLayout(const YString& text);
const char* YHorizontalObjectLayoutToName(int32_t value);
// YVerticalObjectLayout, 3 names.
int32_t YParseVerticalObjectLayout(const YString& text);
const char* YVerticalObjectLayoutToName(int32_t value);
// YBitmapFill, 4 names; an unknown text raises.
int32_t YParseBitmapFill(const YString& text);
// YColorOp, 17 names; an unknown text raises.
int32_t YParseColorOp(const YString& text);
// YSignalWindowType, 9 names.
int32_t YParseSignalWindowType(const YString& text);
// YControlType, 21 names.
int32_t YParseControlType(const YString& text);
const char* YControlTypeToName(int32_t value);
// YCaptionType, 4 names.
int32_t YParseCaptionType(const YString& text);
const char* YCaptionTypeToName(int32_t value);
// YAlignment, 11 names; an unknown text raises.
int32_t YParseAlignment(const YString& text);
// YModalValue, 5 names.
int32_t YParseModalValue(const YString& text);
const char* YModalValueToName(int32_t value);
// YCheckBoxState, 3 names.
int32_t YParseCheckBoxState(const YString& text);
const char* YCheckBoxStateToName(int32_t value);
// YStyleMetric, 27 names.
int32_t YParseStyleMetric(const YString& text);
// YStdCursor, 14 names.
int32_t YParseStdCursor(const YString& text);
const char* YStdCursorToName(int32_t value);
// YStdFont, 8 names.
int32_t YParseStdFont(const YString& text);
const char* YStdFontToName(int32_t value);
// YStdIcon, 53 names.
int32_t YParseStdIcon(const YString& text);
const char* YStdIconToName(int32_t value);
// YStdBitmap, 5 names.
int32_t YParseStdBitmap(const YString& text);
const char* YStdBitmapToName(int32_t value);
// YStdColor, 8 names.
int32_t YParseStdColor(const YString& text);
const char* YStdColorToName(int32_t value);
// YPluginChannelMode, 8 names.
int32_t YParsePluginChannelMode(const YString& text);

// The tables themselves, for the enumeration values.
YEnumNameTable& YFilterTypeTable();
YEnumNameTable& YLowPassSlopeTable();
YEnumNameTable& YHighPassSlopeTable();
YEnumNameTable& YLanguageTable();
YEnumNameTable& YCountryTable();
YEnumNameTable& YThreadPriorityTable();
YEnumNameTable& YEnvelopePointKindTable();
YEnumNameTable& YEnvelopeSmoothingTypeTable();
YEnumNameTable& YHorizontalObjectLayoutTable();
YEnumNameTable& YVerticalObjectLayoutTable();
YEnumNameTable& YBitmapFillTable();
YEnumNameTable& YColorOpTable();
YEnumNameTable& YSignalWindowTypeTable();
YEnumNameTable& YControlTypeTable();
YEnumNameTable& YCaptionTypeTable();
YEnumNameTable& YAlignmentTable();
YEnumNameTable& YModalValueTable();
YEnumNameTable& YCheckBoxStateTable();
YEnumNameTable& YStyleMetricTable();
YEnumNameTable& YStdCursorTable();
YEnumNameTable& YStdFontTable();
YEnumNameTable& YStdIconTable();
YEnumNameTable& YStdBitmapTable();
YEnumNameTable& YStdColorTable();
YEnumNameTable& YPluginChannelModeTable();
YEnumNameTable& YRangeModeTable();
YEnumNameTable& YMultiParameterModeTable();
YEnumNameTable& YMultiParameterValueModeTable();
YEnumNameTable& YChannelModeTable();
YEnumNameTable& YFFTSizeTable();

// The analyser's channel mode ("Left", "Right", "Mix", "Left and right") and
// FFT size ("1024" to "16384"): an empty or unknown text gives 2.
int32_t YParseChannelMode(const YString& text);
int32_t YParseFFTSize(const YString& text);
