/*
 * Checks the numeric values: how they derive steps from a range, move, turn into text and back,
 * and load from attributes. The same number is reached by position, by step, by text or directly
 * through Number(), and only some of these ways clamp it, which many cases here pin down. A value
 * holds its number itself or refers to an outside variable, and a scale sits on another value and
 * bends its travel. The later tests push integers and reals to the limits of their types, where a
 * conversion or sum could overflow or yield something that isn't a number.
 */
#include "framework/io/YValueNumber.h"
#include "framework/io/YValueUnits.h"
#include "framework/io/YXmlItem.h"
#include "tests/framework/io/YIOTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

TEST(YValueNumberTest, ConstructionDerivesStepsFromTheRange)
{
    // The largest step is ten increments in each case here: 1 and 10, 10 and 100, 0.001 and 0.01.
    // An integer's increment can't fall below 1, so a range of 100 doesn't get a thousandth of
    // itself.
    YValueInt small(YValueRef<int32_t>(0), 0, 100);
    EXPECT_EQ(small.increment, 1);
    EXPECT_EQ(small.largestStep, 10);
    YValueInt wide(YValueRef<int32_t>(0), 0, 10000);
    EXPECT_EQ(wide.increment, 10);
    EXPECT_EQ(wide.largestStep, 100);
    YValueDouble unit(YValueRef<double>(0.0), 0.0, 1.0);
    EXPECT_DOUBLE_EQ(unit.increment, 0.001);
    EXPECT_DOUBLE_EQ(unit.largestStep, 0.01);
    EXPECT_EQ(Utf8(unit.attributeName), "value");

    // An outside number is clamped and becomes the default; a self-contained
    // descriptor keeps its own local as the default.
    int32_t field = 150;
    // The descriptor works on the variable itself, so field must outlive it and is changed by the
    // clamping.
    YValueInt outside(YValueRef<int32_t>::At(&field), 0, 100);
    EXPECT_EQ(field, 100);
    EXPECT_EQ(outside.defaultNumber, 100);
    YValueInt own(YValueRef<int32_t>(150), 0, 100);
    EXPECT_EQ(own.Number(), 100);
    EXPECT_EQ(own.defaultNumber, 150);
    // A descriptor that was never set starts at 0.
    YValueInt unset{YValueRef<int32_t>(), -5, 5};
    EXPECT_EQ(unset.Number(), 0);
    EXPECT_FALSE(unset.value.set);
}

TEST(YValueNumberTest, StepsAndPositions)
{
    YValueInt value(YValueRef<int32_t>(0), 0, 100);
    // The exponent doubles the increment: 1 * 2^2 adds 4. With exponent 5 it would be 32, but the
    // largest step limits that to 10, giving 14.
    EXPECT_TRUE(value.Step(1, 2));
    EXPECT_EQ(value.Number(), 4);
    value.Step(1, 5);
    EXPECT_EQ(value.Number(), 14);
    // Half an increment is nothing for an integer, so the number stays and the result is false.
    EXPECT_FALSE(value.Step(1, -1));
    // The argument doesn't count increments: these are 1 here, yet 7 moves the number only from 14
    // to 15.
    value.StepBy(7);
    EXPECT_EQ(value.Number(), 15);

    YValueDouble real(YValueRef<double>(0.5), 0.0, 1.0);
    real.StepBy(3);
    EXPECT_NEAR(real.Number(), 0.503, 1e-12);
    // Eight increments of 0.001 are taken from 0.503, still below the largest step of 0.01.
    real.Step(-1, 3);
    EXPECT_NEAR(real.Number(), 0.495, 1e-12);

    YValueInt three(YValueRef<int32_t>(0), 0, 3);
    // Half of 3 is 1.5 and rounds up to 2; half of 2 is exactly 1 and stays there.
    three.SetPosition(0.5);
    EXPECT_EQ(three.Number(), 2);
    YValueInt two(YValueRef<int32_t>(0), 0, 2);
    two.SetPosition(0.5);
    EXPECT_EQ(two.Number(), 1);

    YValueDouble flat(YValueRef<double>(3.0), 3.0, 3.0);
    // A range without width has no travel, and the position is 0 rather than the result of
    // dividing by zero.
    EXPECT_EQ(flat.GetPosition(), 0.0);
    double outsideNumber = -5;
    YValueDouble below(YValueRef<double>::At(&outsideNumber), 0.0, 10.0);
    // Set again because construction has clamped the variable to 0. Later outside changes aren't
    // corrected, so GetPosition itself has to limit its result to 0 and 1.
    outsideNumber = -5;
    EXPECT_EQ(below.GetPosition(), 0.0);
    outsideNumber = 50;
    EXPECT_EQ(below.GetPosition(), 1.0);
    EXPECT_EQ(YValueDouble(YValueRef<double>(0.0), -0.5, 3.7).GetCount(), 4);
    // Both ends count: -3 to 3 holds 7 integers.
    EXPECT_EQ(YValueInt16(YValueRef<int16_t>(0), -3, 3).GetCount(), 7);
}

// Each text has its own precision: a stored double has 12 decimals, GetText 6 and the displayed
// form 4. A stored float has 6.
TEST(YValueNumberTest, TextsOfTheNumber)
{
    YValueDouble value(YValueRef<double>(0.25), -1.0, 1.0);
    YXmlItem item(YString("state"));
    value.Store(item);
    EXPECT_EQ(Utf8(item.GetAttribute(YString("value"))), "0.250000000000");
    EXPECT_EQ(Utf8(value.GetText()), "0.250000");
    EXPECT_EQ(Utf8(value.FormatValue()), "0.2500");
    EXPECT_EQ(Utf8(value.GetDisplayText()), "0.2500");

    YValueFloat single(YValueRef<float>(0.5f), 0.0f, 1.0f);
    single.Store(item);
    EXPECT_EQ(Utf8(item.GetAttribute(YString("value"))), "0.500000");
    // The number is beyond 32 bits, so a narrowing anywhere on the way to the text would show.
    YValueInt64 big(YValueRef<int64_t>(5000000000LL), 0, 9000000000LL);
    big.Store(item);
    EXPECT_EQ(Utf8(item.GetAttribute(YString("value"))), "5000000000");
}

TEST(YValueNumberTest, ParseTextByFamily)
{
    YValueInt integer(YValueRef<int32_t>(7), 0, 100);
    // Text without a number leaves an integer alone, while a real takes it as 0 and clamps that to
    // its range.
    EXPECT_FALSE(integer.ParseText(YString("abc")));
    EXPECT_EQ(integer.Number(), 7);
    EXPECT_FALSE(integer.ParseText(YString()));
    EXPECT_TRUE(integer.ParseText(YString("42")));
    EXPECT_EQ(integer.Number(), 42);
    // A number beyond the range is accepted and clamped, not refused.
    EXPECT_TRUE(integer.ParseText(YString("500")));
    EXPECT_EQ(integer.Number(), 100);

    YValueDouble real(YValueRef<double>(0.7), 0.25, 1.0);
    EXPECT_TRUE(real.ParseText(YString("abc")));
    EXPECT_DOUBLE_EQ(real.Number(), 0.25); // 0, clamped
    // Written straight to the number, so that the empty text has something to change.
    real.Number() = 0.7;
    real.ParseText(YString());
    EXPECT_DOUBLE_EQ(real.Number(), 0.25);
}

TEST(YValueNumberTest, LoadAndDefinitions)
{
    YValueInt value(YValueRef<int32_t>(5), 0, 100);
    YXmlItem item(YString("state"));
    value.Load(item);
    EXPECT_EQ(value.Number(), 5);
    EXPECT_TRUE(value.value.set);
    // The attribute is found although its name is written with a capital.
    item.SetAttribute(YString("Value"), YString("250"));
    value.Load(item);
    EXPECT_EQ(value.Number(), 250); // no validation on load
    item.SetAttribute(YString("value"), YString("junk"));
    // Text that isn't a number keeps what the value had, here the 250 that is still out of range.
    value.Load(item);
    EXPECT_EQ(value.Number(), 250);

    YXmlItem definition(YString("value"));
    definition.SetAttribute(YString("id"), YString("Gain"));
    definition.SetAttribute(YString("min"), YString("-10"));
    definition.SetAttribute(YString("max"), YString("10"));
    // There is no default attribute here, so this 3 becomes both the number and the default.
    definition.SetAttribute(YString("value"), YString("3"));
    definition.SetAttribute(YString("inc"), YString("2"));
    definition.SetAttribute(YString("format"), YString("{0} dB"));
    YValueInt defined(YValueRef<int32_t>(0), 0, 100);
    defined.LoadDefinition(definition);
    EXPECT_EQ(Utf8(defined.attributeName), "Gain");
    EXPECT_EQ(defined.minimum, -10);
    EXPECT_EQ(defined.Number(), 3);
    EXPECT_EQ(defined.defaultNumber, 3);
    EXPECT_EQ(defined.increment, 2);
    EXPECT_EQ(defined.largestStep, 10);
    EXPECT_EQ(Utf8(defined.FormatValue()), "3 dB");
    // The unit from the format may be part of the typed text; only the -4 is taken.
    EXPECT_TRUE(defined.ParseText(YString("-4 dB")));
    EXPECT_EQ(defined.Number(), -4);
    EXPECT_TRUE(defined.SetDefault());
    EXPECT_EQ(defined.Number(), 3);
}

TEST(YValueNumberTest, TextCallbackServesBothDirections)
{
    static int calls = 0;
    YValueDouble value(YValueRef<double>(0.5), 0.0, 1.0);
    // An empty input asks for the display text, and any other input is text to be taken in. The
    // callback replaces the built-in handling, so "0.9" is reported as accepted while the number
    // remains 0.5, because this callback never sets it.
    value.textCallback = [](YString& result, YValue&, const YString& input) -> YString {
        ++calls;
        result = input.IsEmpty() ? YString("from callback") : YString();
        return result;
    };
    EXPECT_EQ(Utf8(value.GetDisplayText()), "from callback");
    EXPECT_TRUE(value.SetDisplayText(YString("0.9")));
    EXPECT_DOUBLE_EQ(value.Number(), 0.5);
    EXPECT_EQ(calls, 2);
}

TEST(YValueNumberTest, StepDoubleSnapsToItsGrid)
{
    // The second argument is the grid step. It also serves as the increment, and ten of them make
    // the largest step.
    YValueStepDouble grid(YValueRef<double>(0.0), 0.25, 0.0, 10.0);
    EXPECT_DOUBLE_EQ(grid.increment, 0.25);
    EXPECT_DOUBLE_EQ(grid.largestStep, 2.5);
    // 0.374 / 0.25 is 1.496 and snaps to one step; 0.375 / 0.25 is 1.5 and snaps to two.
    grid.Number() = 0.374;
    grid.Validate();
    EXPECT_DOUBLE_EQ(grid.Number(), 0.25);
    grid.Number() = 0.375;
    grid.Validate();
    EXPECT_DOUBLE_EQ(grid.Number(), 0.5);
    YValueStepDouble plain;
    EXPECT_DOUBLE_EQ(plain.step, 0.01);
    EXPECT_DOUBLE_EQ(plain.maximum, 100.0);

    // A definition's zero step gives no grid, never a number that is none.
    YXmlItem definition(YString("value"));
    definition.SetAttribute(YString("step"), YString("0"));
    // Both numbers are needed: dividing by a zero step turns 0.0 into no number and 3.3 into
    // infinity.
    for (double number : {0.0, 3.3}) {
        SCOPED_TRACE(number);
        grid.LoadDefinition(definition);
        grid.Number() = number;
        grid.Validate();
        EXPECT_EQ(grid.Number(), number);
    }
}

TEST(YValueNumberTest, ScalesBendThePosition)
{
    auto* inner = new YValueDouble(YValueRef<double>(0.0), 0.0, 100.0);
    {
        // The 1 hands inner to the scale, so it must not be used or deleted after this block; the
        // 0 further down leaves kept with the test.
        YValueScaleSqr scale(inner, 1);
        // The position is squared before it reaches the inner range: 0.5 * 0.5 * 100 is 25.
        // Reading the position back takes the root.
        scale.SetPosition(0.5);
        EXPECT_DOUBLE_EQ(inner->Number(), 25.0);
        EXPECT_DOUBLE_EQ(scale.GetPosition(), 0.5);
        // Ten steps move the scale's own position by 0.01, not the inner number by ten increments.
        scale.StepBy(10);
        EXPECT_NEAR(scale.GetPosition(), 0.51, 1e-12);
        EXPECT_EQ(Utf8(scale.GetDisplayText()), Utf8(inner->GetDisplayText()));
    }
    YValueDouble kept(YValueRef<double>(0.0), 0.0, 16.0);
    {
        YValueScalePower<4> power(&kept, 0);
        // The fourth power of 0.5 is 0.0625, and 16 times that is 1.
        power.SetPosition(0.5);
        EXPECT_DOUBLE_EQ(kept.Number(), 1.0);
        EXPECT_NEAR(power.GetPosition(), 0.5, 1e-12);
        EXPECT_FALSE(power.Query());
    }
    EXPECT_DOUBLE_EQ(kept.Number(), 1.0); // not owned, still alive
}

TEST(YValueNumberTest, NumberPairs)
{
    int32_t a = -1, b = -1;
    YParseIntPair(YString("640,480"), a, b);
    EXPECT_EQ(a, 640);
    EXPECT_EQ(b, 480);
    YParseIntPair(YString("640;480"), a, b);
    EXPECT_EQ(a, 640);
    EXPECT_EQ(b, 480);
    // A missing second number is set to 0; the 480 from the call before must not survive.
    YParseIntPair(YString("640"), a, b);
    EXPECT_EQ(a, 640);
    EXPECT_EQ(b, 0);
    double x = 9, y = 9;
    YParseRealPair(YString("0.5;-2"), x, y);
    EXPECT_DOUBLE_EQ(x, 0.5);
    EXPECT_DOUBLE_EQ(y, -2.0);
}

TEST(YValueNumberTest, OwnedTagsAreDeletedWithTheValue)
{
    // Static, because a local class can't use the ordinary local variables of the function around
    // it.
    static int destroyed = 0;
    struct Tag : YObject
    {
        ~Tag() override { ++destroyed; }
    };
    Tag kept;
    {
        YValueInt value(YValueRef<int32_t>(0), 0, 1);
        value.SetTag(new Tag, YObjectHolder::Owned);
        value.SetTag(new Tag, YObjectHolder::Owned); // the first goes now
        EXPECT_EQ(destroyed, 1);
    }
    EXPECT_EQ(destroyed, 2);
    {
        YValueInt value(YValueRef<int32_t>(0), 0, 1);
        // The tag lives on the stack, so deleting it would be undefined behaviour. The 1 here
        // leaves it with the caller, and the count stays at 2.
        value.SetTag(&kept, 1);
    }
    EXPECT_EQ(destroyed, 2);
}

namespace {

// The integer instances, each over an ordinary range and over the whole
// range of its storage type.
template <typename Value>
class YValueIntegerLimitsTest : public testing::Test
{
protected:
    using T = std::remove_reference_t<decltype(std::declval<Value&>().minimum)>;
    // T follows the type of the minimum field, so the limits are those of the number as it is
    // stored.
    static constexpr T Lowest = std::numeric_limits<T>::min();
    static constexpr T Highest = std::numeric_limits<T>::max();
};

using IntegerValues = testing::Types<YValueInt16, YValueInt, YValueInt64>;
// Every typed test below runs once for each of the three types.
TYPED_TEST_SUITE(YValueIntegerLimitsTest, IntegerValues);

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

TYPED_TEST(YValueIntegerLimitsTest, LargeExponentsAndDirectionsStopAtTheLargestStep)
{
    using T = typename TestFixture::T;
    constexpr int32_t Most = std::numeric_limits<int32_t>::max();
    constexpr int32_t Least = std::numeric_limits<int32_t>::min();
    // On 0 to 100 from 50: increment 1, largest step 10.
    struct Case
    {
        int32_t direction, exponent;
        T expected;
    };
    // The power of two is limited to 10 before the direction multiplies it: -3 with exponent 2
    // gives -3 * 4 = -12 and so 38, beyond a single largest step. Exponents around 31, 32, 63 and
    // 64 are where a shift of a 32-bit or 64-bit integer would overflow or be undefined. Negative
    // exponents give less than one increment and change nothing.
    const Case cases[] = {
        {1, 3, 58},      {1, 4, 60},    {1, 31, 60},    {1, 32, 60},     {1, 62, 60},   {1, 63, 60},
        {1, 64, 60},     {1, Most, 60}, {-1, 63, 40},   {-1, Most, 40},  {1, -1, 50},   {1, Least, 50},
        {Most, 1, 100},  {Least, 1, 0}, {Most, 63, 100}, {Least, Most, 0}, {-3, 2, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Step(" << c.direction << ", " << c.exponent << ")");
        TypeParam value(YValueRef<T>(50), 0, 100);
        // The result tells whether the number moved, so it is false just where 50 is expected.
        EXPECT_EQ(value.Step(c.direction, c.exponent), c.expected != 50);
        EXPECT_EQ(value.Number(), c.expected);
    }
}

TYPED_TEST(YValueIntegerLimitsTest, PositionsBeyondTheTravelGiveTheEnds)
{
    using T = typename TestFixture::T;
    // Converting a real to an integer type that can't hold it is undefined in C++, so the limit
    // has to be applied before the conversion.
    const std::pair<double, T> cases[] = {{1e12, 100}, {-1e12, 0},     {1e300, 100},
                                          {Infinity, 100}, {-Infinity, 0}, {1.0, 100}};
    for (const auto& [position, expected] : cases) {
        SCOPED_TRACE(position);
        TypeParam value(YValueRef<T>(50), 0, 100);
        EXPECT_TRUE(value.SetPosition(position));
        EXPECT_EQ(value.Number(), expected);
    }
    // A position that is no number stands for the current number.
    TypeParam value(YValueRef<T>(50), 0, 100);
    // Every comparison with such a position is false, so ordinary clamping wouldn't catch it.
    EXPECT_FALSE(value.SetPosition(NotANumber));
    EXPECT_EQ(value.Number(), 50);
    EXPECT_EQ(Utf8(value.GetTextAt(NotANumber)), "50");
}

TYPED_TEST(YValueIntegerLimitsTest, TheWholeStorageRangeWorksWithoutOverflow)
{
    using T = typename TestFixture::T;
    constexpr T Lowest = TestFixture::Lowest;
    constexpr T Highest = TestFixture::Highest;
    // The width of this range doesn't fit in T itself, so a plain signed subtraction of the ends
    // would overflow.
    TypeParam value(YValueRef<T>(0), Lowest, Highest);
    EXPECT_GT(value.increment, 0);
    EXPECT_GE(value.largestStep, value.increment);
    // Only the low 32 bits of the count are kept: 2^16, and 0 for 2^32 and 2^64.
    EXPECT_EQ(value.GetCount(), sizeof(T) == 2 ? 65536 : 0);

    EXPECT_TRUE(value.SetPosition(1.0));
    EXPECT_EQ(value.Number(), Highest);
    // Exactly 1 is demanded even for 64 bits, where a double can't hold the highest number
    // precisely.
    EXPECT_EQ(value.GetPosition(), 1.0);
    // At the top a further step must report no change instead of wrapping round to the lowest
    // number.
    EXPECT_FALSE(value.Step(1, 10));
    EXPECT_FALSE(value.StepBy(1));
    EXPECT_EQ(value.Number(), Highest);
    EXPECT_TRUE(value.StepBy(-1));
    EXPECT_EQ(value.Number(), Highest - value.increment);

    EXPECT_TRUE(value.SetPosition(0.0));
    EXPECT_EQ(value.Number(), Lowest);
    EXPECT_EQ(value.GetPosition(), 0.0);
    EXPECT_FALSE(value.Step(-1, 10));
    EXPECT_FALSE(value.StepBy(-5));
    EXPECT_EQ(value.Number(), Lowest);
    // Exponent 0 means one plain increment, here measured from the very bottom of the range.
    EXPECT_TRUE(value.Step(1, 0));
    EXPECT_EQ(value.Number(), Lowest + value.increment);

    // The middle of a range of 2^n - 1 rounds up onto 0.
    EXPECT_TRUE(value.SetPosition(0.5));
    // For 16 bits the middle is (-32768 + 32767) / 2 = -0.5, which rounds up to 0.
    EXPECT_EQ(value.Number(), 0);
    EXPECT_EQ(Utf8(value.GetTextAt(1.0)), std::to_string(Highest));
    EXPECT_EQ(Utf8(value.GetTextAt(0.0)), std::to_string(Lowest));
}

TEST(YValueNumberTest, RealsIgnoreAPositionThatIsNoNumber)
{
    YValueDouble real(YValueRef<double>(0.25), 0.0, 1.0);
    EXPECT_FALSE(real.SetPosition(NotANumber));
    EXPECT_EQ(real.Number(), 0.25);
    YXmlItem item(YString("state"));
    // The stored text shows that the refused position hasn't reached the saved state either.
    real.Store(item);
    EXPECT_EQ(Utf8(item.GetAttribute(YString("value"))), "0.250000000000");
    EXPECT_EQ(Utf8(real.GetTextAt(NotANumber)), "0.2500");
    EXPECT_TRUE(real.SetPosition(Infinity));
    EXPECT_EQ(real.Number(), 1.0);
    EXPECT_TRUE(real.SetPosition(-Infinity));
    EXPECT_EQ(real.Number(), 0.0);
    // Zero travel times an infinite position is no number either.
    YValueDouble flat(YValueRef<double>(3.0), 3.0, 3.0);
    EXPECT_FALSE(flat.SetPosition(Infinity));
    EXPECT_EQ(flat.Number(), 3.0);

    YValueFloat single(YValueRef<float>(0.5f), 0.0f, 1.0f);
    EXPECT_FALSE(single.SetPosition(NotANumber));
    EXPECT_EQ(single.Number(), 0.5f);

    // Through a scale, and on the logarithmic travel of a frequency.
    YValueScaleSqr scale(&real, 0);
    // The infinite position above left 0, so a number inside the range is set again; otherwise an
    // unwanted reset to 0 would go unseen.
    real.Number() = 0.25;
    EXPECT_FALSE(scale.SetPosition(NotANumber));
    EXPECT_EQ(real.Number(), 0.25);
    YValueFrequency frequency(YValueRef<double>(1000.0), 20.0, 20000.0);
    EXPECT_FALSE(frequency.SetPosition(NotANumber));
    EXPECT_EQ(frequency.Number(), 1000.0);
    EXPECT_TRUE(frequency.SetPosition(Infinity));
    EXPECT_EQ(frequency.Number(), 20000.0);
}

TEST(YValueNumberTest, RealsStepAndCountWithoutLeavingTheirRange)
{
    YValueDouble real(YValueRef<double>(0.5), 0.0, 1.0);
    // Two to this power is infinite as a double, so the limit must apply to the step before it is
    // added.
    EXPECT_TRUE(real.Step(1, std::numeric_limits<int32_t>::max()));
    EXPECT_NEAR(real.Number(), 0.51, 1e-12); // capped at the largest step
    EXPECT_FALSE(real.Step(1, std::numeric_limits<int32_t>::min()));
    // A zero increment from a definition with a huge exponent adds nothing.
    YXmlItem definition(YString("value"));
    definition.SetAttribute(YString("inc"), YString("0"));
    real.LoadDefinition(definition);
    // 2^5000 is infinite as a double, and zero times infinity is no number, which would spoil the
    // value if it were added.
    EXPECT_FALSE(real.Step(1, 5000));
    EXPECT_NEAR(real.Number(), 0.51, 1e-12);
    // More distinct values than a 32-bit count holds.
    EXPECT_EQ(YValueDouble(YValueRef<double>(0.0), 0.0, 1e12).GetCount(), std::numeric_limits<int32_t>::max());
    // Here the width itself is infinite, so the count has to be limited before it becomes an
    // integer.
    EXPECT_EQ(YValueDouble(YValueRef<double>(0.0), -Infinity, Infinity).GetCount(),
              std::numeric_limits<int32_t>::max());
}
