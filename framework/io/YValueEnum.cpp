/*
 * Implements two kinds of choice value, one over a name table and one over a plain list of names.
 * Both keep the choice as an item number in a location that may belong to another object. Setters
 * funnel through Assign, which stores the number and reports a change, and Validate pulls it back
 * into the items. Positions from 0 to 1 are turned into items by ItemAt and back by GetPosition.
 * The factories between the two classes pair a name table with a caller's location.
 */
#include "framework/io/YValueEnum.h"

#include "framework/core/YAccentFolding.h"
#include "framework/core/YStringList.h"
#include "framework/io/YXmlItem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The integer part of x * (count - 1) + 0.5, cut to the 32-bit range; a
// position that is no number stands for the current item.
int32_t ItemAt(double position, int32_t count, int32_t current)
{
    // Adding 0.5 before the cut rounds to the nearest item: with 5 items, position 0.3 gives 1.7
    // and so item 1, and 0.4 gives 2.1 and so item 2.
    double item = position * (count - 1) + 0.5;
    if (std::isnan(item))
        return current;
    // Converting a double outside the integer's range is undefined in C++, so the limit has to be
    // applied before the cast.
    return static_cast<int32_t>(
        std::clamp<double>(item, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// item + move, cut to the 32-bit range (validation then brings it into the
// items).
int32_t Moved(int32_t item, int32_t move)
{
    // The sum is formed in 64 bits, where two 32-bit numbers cannot overflow.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{item} + move, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
}

} // namespace

YValueEnum::YValueEnum(const YValueRef<int32_t>& descriptor, YEnumNameTable& names, int32_t fallback)
    : value(descriptor), mNames(names), mFallback(fallback)
{
    // The inner max keeps the upper bound at 0 for an empty table, since std::clamp requires that
    // it is not below the lower one. The result is written to the descriptor's location, which may
    // lie outside this object.
    value.Number() = std::clamp(value.Number(), 0, std::max(mNames.Count() - 1, 0));
    value.set = true;
    defaultItem = value.Number();
}

// An empty or unknown name selects the fallback, which is not checked here against the table;
// Validate does that where it is called.
int32_t YValueEnum::ItemOf(const YString& name)
{
    int32_t item = name.IsEmpty() ? -1 : mNames.Find(name);
    return item < 0 ? mFallback : item;
}

bool YValueEnum::Assign(int32_t item, bool validate)
{
    int32_t before = value.Number();
    value.Number() = item;
    value.set = true;
    if (validate)
        Validate();
    // The comparison follows validation, so a step beyond the last item reports no change: item 4
    // of 5 moves to 5, is brought back to 4 and equals the number before.
    return value.Number() != before;
}

bool YValueEnum::SetDefault()
{
    return Assign(defaultItem, true);
}

// The base class first applies the stored text or the default; the range check then covers both
// cases.
void YValueEnum::Load(YXmlItem& item)
{
    YStorable::Load(item);
    Validate();
}

// The value is read after the default because it has to win as the current item. With default "B"
// and value "C" the current item is C and SetDefault returns to B; with value "C" alone, C becomes
// the default too.
void YValueEnum::LoadDefinition(YXmlItem& definition)
{
    YValue::LoadDefinition(definition);
    bool hasDefault = definition.HasAttribute(YString("default"));
    if (hasDefault) {
        defaultItem = ItemOf(definition.GetCachedAttribute());
        Assign(defaultItem, false);
    }
    if (definition.HasAttribute(YString("value"))) {
        Assign(ItemOf(definition.GetCachedAttribute()), false);
        if (!hasDefault)
            defaultItem = value.Number();
    }
    Validate();
}

YString YValueEnum::FormatValue()
{
    return YString(mNames.NameOf(value.Number()));
}

YString YValueEnum::GetTextAt(double position)
{
    return YString(mNames.NameOf(ItemAt(position, mNames.Count(), value.Number())));
}

bool YValueEnum::ParseText(const YString& text)
{
    return Assign(ItemOf(text), false);
}

// Writes only when the item is out of range. An empty table leaves 0 as the one accepted number.
void YValueEnum::Validate()
{
    int32_t& item = value.Number();
    int32_t last = std::max(mNames.Count() - 1, 0);
    if (item < 0) {
        item = 0;
        value.set = true;
    } else if (item > last) {
        item = last;
        value.set = true;
    }
}

// The second argument, the exponent, has no meaning for a choice and is ignored. Steps stop at the
// first and last item and do not wrap.
bool YValueEnum::Step(int32_t direction, int32_t)
{
    return Assign(Moved(value.Number(), direction), true);
}

bool YValueEnum::StepBy(int32_t count)
{
    return Assign(Moved(value.Number(), count), true);
}

// The inverse of ItemAt: item 1 of 5 gives 0.25, and 0.25 * 4 + 0.5 = 1.5 leads back to item 1.
double YValueEnum::GetPosition()
{
    int32_t last = mNames.Count() - 1;
    return last > 0 ? static_cast<double>(value.Number()) / last : 0.0;
}

bool YValueEnum::SetPosition(double position)
{
    bool changed = Assign(ItemAt(position, mNames.Count(), value.Number()), false);
    Validate();
    return changed;
}

// Looks the name up directly, without the detour through a position that the base class takes.
YString YValueEnum::GetTextAtIndex(int32_t index)
{
    return YString(mNames.NameOf(index));
}

// The number is stored as given; the caller supplies a valid item or calls Validate afterwards.
bool YValueEnum::SetIndex(int32_t index)
{
    return Assign(index, false);
}

namespace YValueEnums {
// These factories return a new object that the caller has to delete. If the descriptor refers to
// an outside location, the value works on that location and must not outlive it.
YValueEnum* StdIcon(const YValueRef<int32_t>& d) { return new YValueEnum(d, YStdIconTable()); }
YValueEnum* StdBitmap(const YValueRef<int32_t>& d) { return new YValueEnum(d, YStdBitmapTable()); }
YValueEnum* StdCursor(const YValueRef<int32_t>& d) { return new YValueEnum(d, YStdCursorTable()); }
YValueEnum* StdFont(const YValueRef<int32_t>& d) { return new YValueEnum(d, YStdFontTable()); }
YValueEnum* StdColor(const YValueRef<int32_t>& d) { return new YValueEnum(d, YStdColorTable()); }
YValueEnum* HorizontalObjectLayout(const YValueRef<int32_t>& d)
{
    return new YValueEnum(d, YHorizontalObjectLayoutTable());
}
YValueEnum* VerticalObjectLayout(const YValueRef<int32_t>& d) { return new YValueEnum(d, YVerticalObjectLayoutTable()); }
YValueEnum* Language(const YValueRef<int32_t>& d) { return new YValueEnum(d, YLanguageTable()); }
YValueEnum* Country(const YValueRef<int32_t>& d) { return new YValueEnum(d, YCountryTable()); }
YValueEnum* ThreadPriority(const YValueRef<int32_t>& d) { return new YValueEnum(d, YThreadPriorityTable()); }
YValueEnum* ControlType(const YValueRef<int32_t>& d) { return new YValueEnum(d, YControlTypeTable()); }
YValueEnum* CaptionType(const YValueRef<int32_t>& d) { return new YValueEnum(d, YCaptionTypeTable()); }
YValueEnum* ModalValue(const YValueRef<int32_t>& d) { return new YValueEnum(d, YModalValueTable()); }
YValueEnum* CheckBoxState(const YValueRef<int32_t>& d) { return new YValueEnum(d, YCheckBoxStateTable()); }
YValueEnum* RangeMode(const YValueRef<int32_t>& d) { return new YValueEnum(d, YRangeModeTable()); }
YValueEnum* MultiParameterMode(const YValueRef<int32_t>& d) { return new YValueEnum(d, YMultiParameterModeTable()); }
YValueEnum* MultiParameterValueMode(const YValueRef<int32_t>& d)
{
    return new YValueEnum(d, YMultiParameterValueModeTable());
}
YValueEnum* SpectralAnalyzerChannelMode(const YValueRef<int32_t>& d)
{
    // The 2 is the fallback: a name that the table does not know selects item 2.
    return new YValueEnum(d, YChannelModeTable(), 2);
}
YValueEnum* SpectralAnalyzerFFTSize(const YValueRef<int32_t>& d) { return new YValueEnum(d, YFFTSizeTable(), 2); }
YValueEnum* SignalWindowType(const YValueRef<int32_t>& d) { return new YValueEnum(d, YSignalWindowTypeTable()); }
} // namespace YValueEnums

// Only the pointer to the names is kept, so the array must outlive this object and hold at least
// count entries.
YValueList::YValueList(const YValueRef<int32_t>& descriptor, const char* const* names, int32_t count)
    : value(descriptor), mNames8(names), mCount(std::max(count, 0))
{
    ClampInitial();
}

// The list is referenced, not copied. The count is limited to its size only here, so the list must
// not shrink while this object uses it.
YValueList::YValueList(const YValueRef<int32_t>& descriptor, const YStringList& names, int32_t count)
    : value(descriptor), mNameList(&names), mCount(std::clamp(count, 0, names.Count()))
{
    ClampInitial();
}

void YValueList::ClampInitial()
{
    // Written only when out of range: the location may be a parameter.
    const int32_t number = value.Load();
    const int32_t clamped = std::clamp(number, 0, std::max(mCount - 1, 0));
    if (clamped != number)
        value.Store(clamped);
    value.set = true;
    // The default is the number after clamping: 7 in a list of 3 becomes 2, and SetDefault later
    // returns to 2.
    defaultIndex = clamped;
}

// An index outside the list gives an empty text, so the callers that format a number need no range
// check of their own.
YString YValueList::NameAt(int32_t index) const
{
    if (index < 0 || index >= mCount)
        return YString();
    return mNames8 ? YString(mNames8[index]) : (*mNameList)[index];
}

bool YValueList::Assign(int32_t index, bool validate)
{
    int32_t before = value.Number();
    value.Number() = index;
    value.set = true;
    if (validate)
        Validate();
    return value.Number() != before;
}

bool YValueList::SetDefault()
{
    return Assign(defaultIndex, true);
}

void YValueList::Load(YXmlItem& item)
{
    YStorable::Load(item);
    Validate();
}

YString YValueList::FormatValue()
{
    return NameAt(value.Load());
}

YString YValueList::GetTextAt(double position)
{
    return mCount == 0 ? YString() : NameAt(ItemAt(position, mCount, value.Number()));
}

// The first matching name wins. Without a match the number stays as it was, whereas YValueEnum
// would switch to its fallback.
bool YValueList::ParseText(const YString& text)
{
    for (int32_t i = 0; i < mCount; ++i)
        if (YString::CompareRegion(NameAt(i), 0, text, 0) == 0)
            return Assign(i, false);
    return false;
}

void YValueList::Validate()
{
    int32_t& index = value.Number();
    if (mCount == 0 || index < 0) {
        // An empty list accepts only 0, and a number that is already 0 is not written again.
        if (index != 0) {
            index = 0;
            value.set = true;
        }
    } else if (index >= mCount) {
        index = mCount - 1;
        value.set = true;
    }
}

// Works like the step of YValueEnum: validation holds the number at the ends of the list, and a
// step that gets nowhere returns false.
bool YValueList::Step(int32_t direction, int32_t)
{
    return Assign(Moved(value.Number(), direction), true);
}

bool YValueList::StepBy(int32_t count)
{
    return Assign(Moved(value.Number(), count), true);
}

double YValueList::GetPosition()
{
    return mCount > 1 ? static_cast<double>(value.Number()) / (mCount - 1) : 0.0;
}

// With an empty list ItemAt calculates with -1 as the last item, and Validate then sets whatever
// comes out to 0.
bool YValueList::SetPosition(double position)
{
    bool changed = Assign(ItemAt(position, mCount, value.Number()), false);
    Validate();
    return changed;
}

// No range check takes place here; until Validate runs, an index outside the list shows as an
// empty text.
bool YValueList::SetIndex(int32_t index)
{
    return Assign(index, false);
}
