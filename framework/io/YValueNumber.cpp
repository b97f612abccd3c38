/*
 * Turns text, control positions and steps into numbers of type T kept within a range. Step, StepBy
 * and ParseText go through Assign, which stores the number and then calls the virtual Validate, so
 * YValueStepDouble can snap to its grid before the clamp. Integer moves run on a sign and a 64-bit
 * magnitude and stop at the limits of T instead of overflowing. SetText and LoadDefinition store
 * without clamping, as does Load for a number it can read, so the range is sure to hold only after
 * Validate. A power-law wrapper and two pair parsers follow.
 */
#include "framework/io/YValueNumber.h"

#include "framework/core/YFormat.h"
#include "framework/core/YStringUtilities.h"
#include "framework/io/YXmlItem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double IncrementFraction = 0.001;
constexpr int32_t LargestStepFactor = 10;
constexpr int32_t StorageDecimals = 6;

bool HasDigit(const YString& text)
{
    for (int32_t i = 0; i < text.Length(); ++i)
        if (text.UnitAt(i) >= u'0' && text.UnitAt(i) <= u'9')
            return true;
    return false;
}

// A whole number of any size as a sign and a magnitude. The magnitude
// saturates at the largest 64-bit one, which is at least the distance
// between any two 64-bit numbers, so moves that saturate end at a limit just
// as the exact ones would.
struct Magnitude
{
    bool negative = false;
    uint64_t size = 0;
};

constexpr uint64_t Unbounded = std::numeric_limits<uint64_t>::max();

Magnitude MagnitudeOf(int64_t number)
{
    // Negating after the cast to unsigned gives 2^63 for the smallest int64_t, which has no
    // positive counterpart in the signed type.
    return {number < 0, number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number)};
}

Magnitude Product(Magnitude a, Magnitude b)
{
    // Dividing first detects overflow without causing it. A zero product is never marked negative.
    uint64_t size = a.size != 0 && b.size > Unbounded / a.size ? Unbounded : a.size * b.size;
    return {size != 0 && a.negative != b.negative, size};
}

bool IsLess(Magnitude a, Magnitude b)
{
    bool aNegative = a.negative && a.size != 0;
    bool bNegative = b.negative && b.size != 0;
    if (aNegative != bNegative)
        return aNegative;
    return aNegative ? a.size > b.size : a.size < b.size;
}

// The integer part of a real as a magnitude; a real that is no number gives
// false.
bool WholeMagnitude(double real, Magnitude& whole)
{
    if (std::isnan(real))
        return false;
    // 2^64: every magnitude from here on saturates.
    constexpr double Beyond = 18446744073709551616.0;
    double size = std::fabs(real);
    // The cast cuts toward zero, so -2.7 becomes negative with size 2. The bound is tested first
    // because converting a double of 2^64 or more to uint64_t is undefined.
    whole = {real < 0, size >= Beyond ? Unbounded : static_cast<uint64_t>(size)};
    return true;
}

// number + move, or the limit of T in the direction of the move when the
// exact sum lies beyond it.
template <typename T>
T Moved(T number, Magnitude move)
{
    using Limits = std::numeric_limits<T>;
    // Sign extension to 64 bits and unsigned wraparound make the distance to either limit exact,
    // even across zero. For int16_t, 32000 moved by 1000 has only 767 left, so it ends at 32767.
    const uint64_t from = static_cast<uint64_t>(static_cast<int64_t>(number));
    if (move.negative) {
        if (move.size > from - static_cast<uint64_t>(static_cast<int64_t>(Limits::min())))
            return Limits::min();
        return static_cast<T>(static_cast<int64_t>(from - move.size));
    }
    if (move.size > static_cast<uint64_t>(static_cast<int64_t>(Limits::max())) - from)
        return Limits::max();
    return static_cast<T>(static_cast<int64_t>(from + move.size));
}

// high - low as a real, rounded once (no overflow for the widest ranges).
template <typename T>
double Span(T low, T high)
{
    if constexpr (std::is_integral_v<T>) {
        // Unsigned subtraction yields the true distance where a signed one could overflow, as from
        // the smallest to the largest int64_t. A reversed range gives a negative span.
        const uint64_t a = static_cast<uint64_t>(static_cast<int64_t>(low));
        const uint64_t b = static_cast<uint64_t>(static_cast<int64_t>(high));
        return high >= low ? static_cast<double>(b - a) : -static_cast<double>(a - b);
    } else {
        return static_cast<double>(high) - static_cast<double>(low);
    }
}

// 2^e for Step: exponents beyond this add nothing to a real step, since the
// step is capped; keeping the power finite keeps a zero increment at zero.
constexpr int32_t LargestRealExponent = 1023;

} // namespace

template <typename T, typename C, int Integer>
YValueNumber<T, C, Integer>::YValueNumber(const YValueRef<T>& descriptor, T minimumNumber, T maximumNumber)
    : value(descriptor), minimum(minimumNumber), maximum(maximumNumber), format("{0}")
{
    T number = value.Load();
    if (number > maximum) {
        number = maximum;
        value.Store(number);
        value.set = true;
    }
    if (number < minimum) {
        number = minimum;
        value.Store(number);
        value.set = true;
    }
    // A self-contained descriptor gives its own (unclamped) local.
    defaultNumber = descriptor.IsSelfContained() ? descriptor.local : number;
    // An integer range of 0 to 100 gives 0.1, cut to 0 and raised to 1 below, with a largest step
    // of 10; as reals the same range gives 0.1 and 1. An empty or reversed range also ends with
    // increment 1.
    double range = Span(minimum, maximum);
    if constexpr (IsInteger)
        increment = static_cast<T>(static_cast<C>(range * IncrementFraction));
    else
        increment = static_cast<T>(range * IncrementFraction);
    if (increment <= 0)
        increment = 1;
    largestStep = static_cast<T>(increment * LargestStepFactor);
}

template <typename T, typename C, int Integer>
T YValueNumber<T, C, Integer>::FromText(const YString& text)
{
    if constexpr (IsInteger)
        return static_cast<T>(YString::ToInt64(text, 10));
    else
        return static_cast<T>(YString::ToDouble(text));
}

template <typename T, typename C, int Integer>
YString YValueNumber<T, C, Integer>::GetText()
{
    if constexpr (IsInteger)
        return YString::FromInt64(value.Load(), 10);
    else
        return YString::FromDouble(value.Load(), StorageDecimals);
}

template <typename T, typename C, int Integer>
void YValueNumber<T, C, Integer>::SetText(const YString& text)
{
    value.Store(FromText(text));
}

template <typename T, typename C, int Integer>
bool YValueNumber<T, C, Integer>::Assign(T number)
{
    T before = value.Load();
    value.Store(number);
    value.set = true;
    Validate();
    // Compared after Validate, so a request beyond a limit that the number already sits on reports
    // no change: at 100 in 0 to 100, assigning 150 gives false.
    return value.Load() != before;
}

template <typename T, typename C, int Integer>
bool YValueNumber<T, C, Integer>::SetDefault()
{
    T before = value.Load();
    // The default can lie outside the range, since the constructor keeps a self-contained one
    // unclamped; Validate then brings the stored number back in.
    value.Store(defaultNumber);
    value.set = true;
    Validate();
    return defaultNumber != before;
}

template <typename T, typename C, int Integer>
bool YValueNumber<T, C, Integer>::Store(YXmlItem& item)
{
    T number = value.Load();
    if constexpr (std::is_same_v<T, double>)
        item.SetAttributeDouble(attributeName, number);
    else if constexpr (std::is_same_v<T, float>)
        item.SetAttributeFloat(attributeName, number);
    else if constexpr (std::is_same_v<T, int64_t>)
        item.SetAttributeInt64(attributeName, number);
    else
        item.SetAttributeInt(attributeName, number);
    return true;
}

template <typename T, typename C, int Integer>
bool YValueNumber<T, C, Integer>::ScanNumber(const YString& pattern, const YString& text, T& number) const
{
    // A capture that the scanner does not fill keeps the marker.
    if constexpr (IsInteger) {
        constexpr int64_t NoCapture = std::numeric_limits<int64_t>::min();
        int64_t read = NoCapture;
        YFormatScanner scanner(pattern, text);
        scanner.ArgInt64(read);
        // A 0 counts only if the text holds a digit, so that text without a number is not taken
        // for zero.
        if (read == NoCapture || (read == 0 && !HasDigit(text)))
            return false;
        number = static_cast<T>(read);
    } else {
        double read = std::numeric_limits<double>::quiet_NaN();
        YFormatScanner scanner(pattern, text);
        scanner.ArgDouble(read);
        // An empty text is one empty capture, which reads as 0.
        if (std::isnan(read) && text.IsEmpty())
            read = 0.0;
        if (std::isnan(read))
            return false;
        number = static_cast<T>(read);
    }
    return true;
}

template <typename T, typename C, int Integer>
void YValueNumber<T, C, Integer>::Load(YXmlItem& item)
{
    // GetCachedAttribute takes no name and relies on the HasAttribute call just before it, so the
    // two must stay together.
    if (!item.HasAttribute(attributeName)) {
        SetDefault();
        return;
    }
    T number{};
    // Text without a number leaves the current number and flag as they were.
    if (ScanNumber(YString("{0}"), item.GetCachedAttribute(), number)) {
        value.Store(number);
        value.set = true;
    }
}

template <typename T, typename C, int Integer>
void YValueNumber<T, C, Integer>::LoadDefinition(YXmlItem& definition)
{
    YValue::LoadDefinition(definition);
    // New limits neither clamp the number nor recompute the steps: an integer built for 0 to 100
    // keeps increment 1 and largest step 10 after max="10000" unless the element gives its own.
    if (definition.HasAttribute(YString("min")))
        minimum = FromText(definition.GetCachedAttribute());
    if (definition.HasAttribute(YString("max")))
        maximum = FromText(definition.GetCachedAttribute());
    bool hasDefault = definition.HasAttribute(YString("default"));
    if (hasDefault) {
        defaultNumber = FromText(definition.GetCachedAttribute());
        value.Store(defaultNumber);
        value.set = true;
    }
    // Read after the default so that it decides the current number. With default="5" and value="7"
    // the number is 7 and the default 5; with the value alone both are 7.
    if (definition.HasAttribute(YString("value"))) {
        value.Store(FromText(definition.GetCachedAttribute()));
        value.set = true;
        if (!hasDefault)
            defaultNumber = value.Load();
    }
    if (definition.HasAttribute(YString("inc")))
        increment = FromText(definition.GetCachedAttribute());
    // Without "maxinc" the cap must not fall below the increment, or Step could not move by a full
    // one: inc="50" lifts a largest step of 10 to 50.
    if (definition.HasAttribute(YString("maxinc")))
        largestStep = FromText(definition.GetCachedAttribute());
    else
        largestStep = std::max(largestStep, increment);
    if (definition.HasAttribute(YString("format")))
        format = definition.GetCachedAttribute();
}

template <typename T, typename C, int Integer>
YString YValueNumber<T, C, Integer>::FormatNumber(T number) const
{
    YFormat text(format);
    if constexpr (IsInteger)
        text.ArgInt64(static_cast<int64_t>(number));
    else
        text.ArgDouble(static_cast<double>(number));
    return text.GetString();
}

template <typename T, typename C, int Integer>
YString YValueNumber<T, C, Integer>::FormatValue()
{
    return FormatNumber(value.Load());
}

template <typename T, typename C, int Integer>
T YValueNumber<T, C, Integer>::NumberAt(double position) const
{
    // A position that is no number stands for the current number.
    if constexpr (IsInteger) {
        Magnitude offset;
        // Adding 0.5 before the cut rounds halves up: position 0.25 of 0 to 10 gives 3.0, so 3.
        // Positions outside 0 to 1 extrapolate, and Moved stops at the limits of T, not at the
        // range.
        if (!WholeMagnitude(Span(minimum, maximum) * position + 0.5, offset))
            return value.Load();
        return Moved(minimum, offset);
    } else if constexpr (std::is_same_v<T, float>) {
        float product = static_cast<float>((maximum - minimum) * position);
        float number = static_cast<float>(minimum + product);
        return std::isnan(number) ? value.Load() : number;
    } else {
        T number = minimum + (maximum - minimum) * position;
        return std::isnan(number) ? value.Load() : number;
    }
}

template <typename T, typename C, int Integer>
YString YValueNumber<T, C, Integer>::GetTextAt(double position)
{
    // Formats without storing or validating, so no snap or clamp shows in this text.
    return FormatNumber(NumberAt(position));
}

template <typename T, typename C, int Integer>
bool YValueNumber<T, C, Integer>::ParseText(const YString& text)
{
    T number{};
    if (!ScanNumber(format, text, number))
        return false;
    return Assign(number);
}

template <typename T, typename C, int Integer>
void YValueNumber<T, C, Integer>::Validate()
{
    // NaN fails both comparisons and passes through unchanged. The minimum is tested last, so it
    // wins when the range is reversed.
    T number = value.Load();
    if (number > maximum) {
        number = maximum;
        value.Store(number);
        value.set = true;
    }
    if (number < minimum) {
        number = minimum;
        value.Store(number);
        value.set = true;
    }
}

template <typename T, typename C, int Integer>
bool YValueNumber<T, C, Integer>::Step(int32_t direction, int32_t exponent)
{
    if constexpr (IsInteger) {
        // 2^e as an integer: nothing for a negative exponent.
        Magnitude power{false, exponent < 0 ? 0 : (exponent >= 64 ? Unbounded : uint64_t{1} << exponent)};
        // With increment 1 and largest step 10, exponent 3 moves by 8, while exponent 4 would give
        // 16 and is capped at 10. The cap applies before the direction is multiplied in.
        Magnitude size = Product(MagnitudeOf(increment), power);
        Magnitude largest = MagnitudeOf(largestStep);
        if (IsLess(largest, size))
            size = largest;
        return Assign(Moved(value.Load(), Product(MagnitudeOf(direction), size)));
    } else {
        // Negative exponents work here: increment 0.1 with exponent -1 gives 0.05.
        C size = static_cast<C>(increment * std::ldexp(1.0, std::min(exponent, LargestRealExponent)));
        size = std::min(size, static_cast<C>(largestStep));
        return Assign(static_cast<T>(static_cast<C>(value.Load()) + direction * size));
    }
}

template <typename T, typename C, int Integer>
bool YValueNumber<T, C, Integer>::StepBy(int32_t count)
{
    if constexpr (IsInteger) {
        // Only the sign of the count is used for integers, so 5 moves by one increment; the real
        // branch multiplies by the count.
        Magnitude sign{count < 0, count != 0 ? uint64_t{1} : 0};
        return Assign(Moved(value.Load(), Product(sign, MagnitudeOf(increment))));
    } else {
        return Assign(static_cast<T>(value.Load() + count * increment));
    }
}

template <typename T, typename C, int Integer>
double YValueNumber<T, C, Integer>::GetPosition()
{
    // An empty range would divide by zero. Converting to double before subtracting avoids integer
    // overflow, and the clamp covers numbers stored without Validate.
    if (minimum == maximum)
        return 0.0;
    double position = (static_cast<double>(value.Load()) - static_cast<double>(minimum)) /
                      (static_cast<double>(maximum) - static_cast<double>(minimum));
    return std::clamp(position, 0.0, 1.0);
}

template <typename T, typename C, int Integer>
bool YValueNumber<T, C, Integer>::SetPosition(double position)
{
    T before = value.Load();
    value.Store(NumberAt(position));
    value.set = true;
    // Taken before Validate, unlike in Assign, so it tells whether the position's own number
    // differs from the old one before any snap or clamp.
    bool changed = value.Load() != before;
    Validate();
    return changed;
}

// An integer range of 0 to 100 counts 101; the full int32_t range has 2^32 numbers, whose low 32
// bits are 0. A real range counts the whole numbers inside it: 0.5 to 3.2 gives 3 - 1 + 1 = 3.
template <typename T, typename C, int Integer>
int32_t YValueNumber<T, C, Integer>::GetCount()
{
    if constexpr (IsInteger) {
        // The low 32 bits of the count.
        uint64_t count = static_cast<uint64_t>(static_cast<int64_t>(maximum)) -
                         static_cast<uint64_t>(static_cast<int64_t>(minimum)) + 1;
        return static_cast<int32_t>(static_cast<uint32_t>(count));
    } else {
        // Counts beyond the 32-bit range are cut to it.
        double count = std::floor(maximum) - std::ceil(minimum) + 1;
        if (std::isnan(count))
            return 0;
        return static_cast<int32_t>(std::clamp<double>(count, std::numeric_limits<int32_t>::min(),
                                                       std::numeric_limits<int32_t>::max()));
    }
}

// The template bodies live in this file, so these must match the extern template lines in the
// header; a type listed there but not here would fail to link.
template class YValueNumber<double, double, 0>;
template class YValueNumber<float, double, 0>;
template class YValueNumber<int32_t, int32_t, 1>;
template class YValueNumber<int16_t, int32_t, 1>;
template class YValueNumber<int64_t, int64_t, 1>;

YValueStepDouble::YValueStepDouble() : YValueDouble(YValueRef<double>(0.0), 0.0, 100.0), step(0.01), inverseStep(100.0)
{
}

YValueStepDouble::YValueStepDouble(const YValueRef<double>& descriptor, double gridStep, double minimumNumber,
                                   double maximumNumber)
    : YValueDouble(descriptor, minimumNumber, maximumNumber), step(gridStep), inverseStep(1.0 / gridStep)
{
    increment = step;
    largestStep = step * LargestStepFactor;
    if (step > largestStep)
        largestStep = step;
}

void YValueStepDouble::LoadDefinition(YXmlItem& definition)
{
    YValueDouble::LoadDefinition(definition);
    if (definition.HasAttribute(YString("step"))) {
        // Validate uses both fields, so they must change together. The grid leaves the increment
        // alone.
        step = YString::ToDouble(definition.GetCachedAttribute());
        inverseStep = 1.0 / step;
    }
}

void YValueStepDouble::Validate()
{
    // Step 0.5 and number 1.25 give q 2.5 and r 2, so r becomes 3 and the result 1.5; -1.25 gives
    // r -3, raised to -2, so -1.
    double q = inverseStep * value.Load();
    double r = std::floor(q);
    if (q - r >= 0.5)
        r += 1;
    // A zero step (from a definition) has no grid: the number stays off it.
    double snapped = r * step;
    if (!std::isnan(snapped))
        value.Store(snapped);
    value.set = true;
    // Clamping comes last, so a limit off the grid still holds: with step 0.3 and maximum 1, 1.1
    // snaps to 1.2 and ends at 1.
    YValueDouble::Validate();
}

YValueScaleSqr::YValueScaleSqr(YValue* inner, int32_t ownsInner) : mInner(inner), mOwnsInner(ownsInner) {}

YValueScaleSqr::~YValueScaleSqr()
{
    // A nonzero flag means this wrapper took over the inner value, so nobody else may delete it.
    if (mOwnsInner)
        delete mInner;
}

double YValueScaleSqr::Inward(double position) const
{
    // Position 0.5 becomes 0.25 of the inner travel, while 0 and 1 stay put. GetPosition takes the
    // matching root, and both ask the virtual Exponent, so a subclass changes them together.
    return std::pow(position, Exponent());
}

double YValueScaleSqr::GetPosition()
{
    return std::pow(mInner->GetPosition(), 1.0 / Exponent());
}

bool YValueScaleSqr::StepBy(int32_t count)
{
    // Moves in the bent scale: inner position 0.25 shows as 0.5, goes to 0.501 and returns as
    // 0.251001. Without the clamp, an even power would turn a position below 0 positive.
    double position = std::clamp(GetPosition() + count * IncrementFraction, 0.0, 1.0);
    return SetPosition(position);
}

void YParseIntPair(const YString& text, int32_t& first, int32_t& second)
{
    first = 0;
    second = 0;
    // The second scan only runs when the first did not capture two numbers.
    constexpr int64_t NoCapture = std::numeric_limits<int64_t>::min();
    int64_t a = NoCapture, b = NoCapture;
    YFormatScanner(YString("{0},{1}"), text).ArgInt64(a).ArgInt64(b);
    // Markers become 0 before the second scan, and what the comma scan captured survives unless
    // the semicolon scan captures a number in the same place.
    if (a == NoCapture || b == NoCapture) {
        a = a == NoCapture ? 0 : a;
        b = b == NoCapture ? 0 : b;
        int64_t c = NoCapture, d = NoCapture;
        YFormatScanner(YString("{0};{1}"), text).ArgInt64(c).ArgInt64(d);
        if (c != NoCapture)
            a = c;
        if (d != NoCapture)
            b = d;
    }
    first = static_cast<int32_t>(a);
    second = static_cast<int32_t>(b);
}

void YParseRealPair(const YString& text, double& first, double& second)
{
    first = 0;
    second = 0;
    const double NoCapture = std::numeric_limits<double>::quiet_NaN();
    double a = NoCapture, b = NoCapture;
    YFormatScanner(YString("{0},{1}"), text).ArgDouble(a).ArgDouble(b);
    if (std::isnan(a) || std::isnan(b)) {
        double c = NoCapture, d = NoCapture;
        YFormatScanner(YString("{0};{1}"), text).ArgDouble(c).ArgDouble(d);
        if (!std::isnan(c))
            a = c;
        if (!std::isnan(d))
            b = d;
    }
    // NaN marks a missing number until here, which keeps a captured 0 distinct from no capture.
    first = std::isnan(a) ? 0.0 : a;
    second = std::isnan(b) ? 0.0 : b;
}
