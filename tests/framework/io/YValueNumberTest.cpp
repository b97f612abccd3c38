#include "framework/io/YValueNumber.h"
#include "framework/io/YXmlItem.h"
#include "tests/framework/io/YIOTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(YValueNumberTest, ConstructionDerivesStepsFromTheRange)
{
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
    EXPECT_TRUE(value.Step(1, 2));
    EXPECT_EQ(value.Number(), 4);
    value.Step(1, 5);
    EXPECT_EQ(value.Number(), 14);
    EXPECT_FALSE(value.Step(1, -1));
    value.StepBy(7);
    EXPECT_EQ(value.Number(), 15);

    YValueDouble real(YValueRef<double>(0.5), 0.0, 1.0);
    real.StepBy(3);
    EXPECT_NEAR(real.Number(), 0.503, 1e-12);
    real.Step(-1, 3);
    EXPECT_NEAR(real.Number(), 0.495, 1e-12);

    YValueInt three(YValueRef<int32_t>(0), 0, 3);
    three.SetPosition(0.5);
    EXPECT_EQ(three.Number(), 2);
    YValueInt two(YValueRef<int32_t>(0), 0, 2);
    two.SetPosition(0.5);
    EXPECT_EQ(two.Number(), 1);

    YValueDouble flat(YValueRef<double>(3.0), 3.0, 3.0);
    EXPECT_EQ(flat.GetPosition(), 0.0);
    double outsideNumber = -5;
    YValueDouble below(YValueRef<double>::At(&outsideNumber), 0.0, 10.0);
    outsideNumber = -5;
    EXPECT_EQ(below.GetPosition(), 0.0);
    outsideNumber = 50;
    EXPECT_EQ(below.GetPosition(), 1.0);
    EXPECT_EQ(YValueDouble(YValueRef<double>(0.0), -0.5, 3.7).GetCount(), 4);
    EXPECT_EQ(YValueInt16(YValueRef<int16_t>(0), -3, 3).GetCount(), 7);
}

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
    YValueInt64 big(YValueRef<int64_t>(5000000000LL), 0, 9000000000LL);
    big.Store(item);
    EXPECT_EQ(Utf8(item.GetAttribute(YString("value"))), "5000000000");
}

TEST(YValueNumberTest, ParseTextByFamily)
{
    YValueInt integer(YValueRef<int32_t>(7), 0, 100);
    EXPECT_FALSE(integer.ParseText(YString("abc")));
    EXPECT_EQ(integer.Number(), 7);
    EXPECT_FALSE(integer.ParseText(YString()));
    EXPECT_TRUE(integer.ParseText(YString("42")));
    EXPECT_EQ(integer.Number(), 42);
    EXPECT_TRUE(integer.ParseText(YString("500")));
    EXPECT_EQ(integer.Number(), 100);

    YValueDouble real(YValueRef<double>(0.7), 0.25, 1.0);
    EXPECT_TRUE(real.ParseText(YString("abc")));
    EXPECT_DOUBLE_EQ(real.Number(), 0.25); // 0, clamped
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
    item.SetAttribute(YString("Value"), YString("250"));
    value.Load(item);
    EXPECT_EQ(value.Number(), 250); // no validation on load
    item.SetAttribute(YString("value"), YString("junk"));
    value.Load(item);
    EXPECT_EQ(value.Number(), 250);

    YXmlItem definition(YString("value"));
    definition.SetAttribute(YString("id"), YString("Gain"));
    definition.SetAttribute(YString("min"), YString("-10"));
    definition.SetAttribute(YString("max"), YString("10"));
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
    EXPECT_TRUE(defined.ParseText(YString("-4 dB")));
    EXPECT_EQ(defined.Number(), -4);
    EXPECT_TRUE(defined.SetDefault());
    EXPECT_EQ(defined.Number(), 3);
}

TEST(YValueNumberTest, TextCallbackServesBothDirections)
{
    static int calls = 0;
    YValueDouble value(YValueRef<double>(0.5), 0.0, 1.0);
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
    YValueStepDouble grid(YValueRef<double>(0.0), 0.25, 0.0, 10.0);
    EXPECT_DOUBLE_EQ(grid.increment, 0.25);
    EXPECT_DOUBLE_EQ(grid.largestStep, 2.5);
    grid.Number() = 0.374;
    grid.Validate();
    EXPECT_DOUBLE_EQ(grid.Number(), 0.25);
    grid.Number() = 0.375;
    grid.Validate();
    EXPECT_DOUBLE_EQ(grid.Number(), 0.5);
    YValueStepDouble plain;
    EXPECT_DOUBLE_EQ(plain.step, 0.01);
    EXPECT_DOUBLE_EQ(plain.maximum, 100.0);
}

TEST(YValueNumberTest, ScalesBendThePosition)
{
    auto* inner = new YValueDouble(YValueRef<double>(0.0), 0.0, 100.0);
    {
        YValueScaleSqr scale(inner, 1);
        scale.SetPosition(0.5);
        EXPECT_DOUBLE_EQ(inner->Number(), 25.0);
        EXPECT_DOUBLE_EQ(scale.GetPosition(), 0.5);
        scale.StepBy(10);
        EXPECT_NEAR(scale.GetPosition(), 0.51, 1e-12);
        EXPECT_EQ(Utf8(scale.GetDisplayText()), Utf8(inner->GetDisplayText()));
    }
    YValueDouble kept(YValueRef<double>(0.0), 0.0, 16.0);
    {
        YValueScalePower<4> power(&kept, 0);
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
        value.SetTag(&kept, 1);
    }
    EXPECT_EQ(destroyed, 2);
}
