/*
 * Checks the value types that hold a number in one unit and show it in another, and the factory
 * that builds such values from XML definitions. The first two tests construct values directly,
 * feed in typed text or a position, and compare the held number or the formatted text. The other
 * two go through YCreateValue, which picks the type from the definition's type attribute and
 * applies that kind's defaults. It returns a raw pointer that the caller owns, so the tests wrap
 * the values they use in a unique_ptr.
 */
#include "framework/core/YValueText.h"
#include "framework/io/YValueFactory.h"
#include "framework/io/YValueUnits.h"
#include "framework/io/YXmlItem.h"
#include "tests/framework/io/YIOTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

TEST(YValueUnitsTest, TypedTextsInTheDisplayedUnit)
{
    YValuePercents percents(YValueRef<double>(0.0), 0.0, 1.0);
    percents.SetDisplayText(YString("50"));
    EXPECT_DOUBLE_EQ(percents.Number(), 0.5);
    // Cleared so that the next check cannot pass on the 0.5 left by the previous text.
    percents.Number() = 0;
    percents.SetDisplayText(YString("50%"));
    EXPECT_DOUBLE_EQ(percents.Number(), 0.5);
    EXPECT_EQ(Utf8(percents.FormatValue()), Utf8(YPercentToText(0.5)));

    YValueTimeMS time(YValueRef<double>(0.0), 0.0, 1.0);
    // Typed in milliseconds, held in seconds: 250 / 1000 = 0.25.
    time.SetDisplayText(YString("250"));
    EXPECT_DOUBLE_EQ(time.Number(), 0.25);
    EXPECT_EQ(Utf8(time.FormatValue()), Utf8(YTimeToText(0.25)));

    YValueVolume volume(YValueRef<double>(0.0), 0.0, 4.0);
    // Typed in decibels, held as a linear gain: 10^(-6/20) is about 0.5012, and 0 dB is a gain of
    // 1.
    volume.SetDisplayText(YString("-6"));
    EXPECT_NEAR(volume.Number(), 0.501, 0.001);
    volume.SetDisplayText(YString("0"));
    EXPECT_DOUBLE_EQ(volume.Number(), 1.0);

    YValuePan pan(YValueRef<double>(0.0), -1.0, 1.0);
    // Text after the leading number is ignored.
    pan.SetDisplayText(YString("50 whatever"));
    EXPECT_DOUBLE_EQ(pan.Number(), 0.5);
    EXPECT_EQ(Utf8(pan.FormatValue()), "50% right");

    YValueDegreesFrom01 degrees(YValueRef<double>(0.0), 0.0, 1.0);
    // A full turn is 1, so 90 / 360 = 0.25.
    degrees.SetDisplayText(YString("90"));
    EXPECT_DOUBLE_EQ(degrees.Number(), 0.25);
    EXPECT_EQ(Utf8(degrees.FormatValue()), Utf8(YRatioToText(0.25)));

    // This type holds the base-10 logarithm of the frequency, so its limits are logarithms too and
    // a typed 1000 becomes 3.
    YValueFrequencyLog log(YValueRef<double>(2.0), std::log10(20.0), std::log10(20000.0));
    EXPECT_TRUE(log.SetDisplayText(YString("1000")));
    EXPECT_DOUBLE_EQ(log.Number(), 3.0);
    // Zero and negative frequencies have no logarithm; they are refused and the held 3.0 stays.
    EXPECT_FALSE(log.SetDisplayText(YString("0")));
    EXPECT_FALSE(log.SetDisplayText(YString("-5")));
    EXPECT_DOUBLE_EQ(log.Number(), 3.0);
    YXmlItem item(YString("s"));
    // The stored attribute carries the logarithm itself, not the 100 Hz it represents.
    log.Number() = 2.0;
    log.Store(item);
    EXPECT_EQ(Utf8(item.GetAttribute(YString("value"))), "2.000000000000");

    YValuePitch pitch(YValueRef<double>(1.0), 0.25, 4.0);
    EXPECT_EQ(Utf8(pitch.FormatValue()), "+1.00");
    pitch.Number() = 0.5;
    EXPECT_EQ(Utf8(pitch.FormatValue()), "+0.50");
    pitch.SetDisplayText(YString("+2"));
    EXPECT_DOUBLE_EQ(pitch.Number(), 2.0);
    // The step is a float widened to double, about 0.1000000015, so comparing it with the double
    // 0.1 would fail.
    EXPECT_DOUBLE_EQ(pitch.increment, static_cast<double>(0.1f));

    YValueSignalGeneratorShape shape(YValueRef<double>(0.0), 0.0, 7.0);
    // Position 1 gives the text for 15 even though the maximum passed here is 7.
    EXPECT_EQ(Utf8(shape.GetTextAt(1.0)), Utf8(YShapeMixToText(15.0)));
}

TEST(YValueUnitsTest, FrequencyTravelsLogarithmically)
{
    YValueFrequency frequency(YValueRef<double>(1000.0), 20.0, 20000.0);
    // The position is log(1000/20) / log(20000/20), about 1.699 / 3.
    EXPECT_NEAR(frequency.GetPosition(), 0.5663, 0.00005);
    // Halfway is the geometric mean of the limits: sqrt(20 * 20000) is about 632.456.
    frequency.SetPosition(0.5);
    EXPECT_NEAR(frequency.Number(), 632.455, 0.001);
    // With equal limits the logarithmic formula would be 0 / 0; the position is defined as 1
    // instead.
    YValueFrequency flat(YValueRef<double>(50.0), 50.0, 50.0);
    EXPECT_EQ(flat.GetPosition(), 1.0);
}

TEST(YValueUnitsTest, FactoriesBuildEveryKind)
{
    struct Case
    {
        const char* kind;
        double number, minimum, maximum, increment, largestStep;
    };
    // Values expected when the definition gives nothing but a type. Several steps follow from the
    // range: frequencylinear spans 19980, giving 19980 / 1000 = 19.98 and 19980 / 100 = 199.8. The
    // f suffixes matter, because those steps come from floats and the tolerances are tighter than
    // the float rounding.
    const Case numbers[] = {
        {"double", 0, 0, 100, 0.1, 1},
        {"stepdouble", 0, 0, 100, 0.1, 1},
        {"percents", 0, 0, 1, 0.001, 0.01},
        {"signalgeneratorshape", 0, 0, 15, 0.015, 0.15},
        {"frequency", 1000, 20, 20000, 1, 100},
        {"frequencylog", 2, std::log10(20.0), std::log10(20000.0), 0.003, 0.03},
        {"frequencylinear", 1000, 20, 20000, 19.98, 199.8},
        {"volume", 1, 0, 1, 0.0004f, 0.1f},
        {"panorama", 0, -1, 1, 0.01f, 0.1f},
        {"pitch", 1, 0.25, 4, 0.1f, 1},
        {"timems", 1, 0, 1, 0.001f, 0.01f},
    };
    for (const Case& c : numbers) {
        YXmlItem definition(YString("value"));
        definition.SetAttribute(YString("type"), YString(c.kind));
        std::unique_ptr<YValue> value(YCreateValue(definition));
        auto* number = dynamic_cast<YValueDouble*>(value.get());
        ASSERT_NE(number, nullptr) << c.kind;
        EXPECT_NEAR(number->Number(), c.number, 1e-9) << c.kind;
        EXPECT_NEAR(number->minimum, c.minimum, 1e-12) << c.kind;
        EXPECT_NEAR(number->maximum, c.maximum, 1e-12) << c.kind;
        EXPECT_NEAR(number->increment, c.increment, 1e-12) << c.kind;
        EXPECT_NEAR(number->largestStep, c.largestStep, 1e-9) << c.kind;
    }
    // Kind names match regardless of case. A range of 0 to 100 with both ends included has 101
    // values, and 42 lies at 42 / 100.
    const char* integers[] = {"int", "INT32", "int64", "int16", "float"};
    for (const char* kind : integers) {
        YXmlItem definition(YString("value"));
        definition.SetAttribute(YString("type"), YString(kind));
        definition.SetAttribute(YString("value"), YString("42"));
        std::unique_ptr<YValue> value(YCreateValue(definition));
        ASSERT_NE(value, nullptr) << kind;
        EXPECT_EQ(value->GetCount(), 101) << kind;
        EXPECT_NEAR(value->GetPosition(), 0.42, 1e-6) << kind;
    }
    // Adding or reordering creators changes these two results.
    EXPECT_EQ(YValueCreatorCount(), 30);
    EXPECT_EQ(Utf8(YValueCreatorAt(1).KindName()), "int32");
}

TEST(YValueUnitsTest, FactoryDefinitionsAndUnknownKinds)
{
    YXmlItem definition(YString("value"));
    definition.SetAttribute(YString("type"), YString("double"));
    definition.SetAttribute(YString("id"), YString("Mix"));
    std::unique_ptr<YValue> plain(YCreateValue(definition));
    EXPECT_EQ(Utf8(plain->attributeName), "Mix");
    EXPECT_EQ(Utf8(plain->GetDisplayText()), "0.0000");

    YXmlItem frequency(YString("value"));
    frequency.SetAttribute(YString("type"), YString("frequency"));
    // The limits in the definition replace the defaults of 20 and 20000, so the midpoint is
    // sqrt(50 * 5000) = 500.
    frequency.SetAttribute(YString("min"), YString("50"));
    frequency.SetAttribute(YString("max"), YString("5000"));
    std::unique_ptr<YValue> ranged(YCreateValue(frequency));
    ranged->SetPosition(0.5);
    EXPECT_NEAR(dynamic_cast<YValueFrequency&>(*ranged).Number(), 500.0, 1e-9);

    YXmlItem font(YString("value"));
    font.SetAttribute(YString("type"), YString("stdfont"));
    // A value text that names no font style ends up as "normal" rather than as an error.
    font.SetAttribute(YString("value"), YString("comic"));
    std::unique_ptr<YValue> fontValue(YCreateValue(font));
    EXPECT_EQ(Utf8(fontValue->GetDisplayText()), "normal");

    YXmlItem shape(YString("value"));
    shape.SetAttribute(YString("type"), YString("signalgeneratorshape"));
    std::unique_ptr<YValue> shapeValue(YCreateValue(shape));
    // The default of -1 lies below this kind's minimum of 0, so applying it yields 0 while
    // defaultNumber keeps the -1.
    shapeValue->SetDefault();
    EXPECT_EQ(dynamic_cast<YValueDouble&>(*shapeValue).Number(), 0.0);
    EXPECT_EQ(dynamic_cast<YValueDouble&>(*shapeValue).defaultNumber, -1.0);

    YXmlItem unknown(YString("value"));
    unknown.SetAttribute(YString("type"), YString("colour"));
    // An unknown type yields null, while a missing type attribute throws.
    EXPECT_EQ(YCreateValue(unknown), nullptr);
    YXmlItem untyped(YString("value"));
    ExpectError(CatchYException([&] { YCreateValue(untyped); }), "Could not find required attribute (type).",
                YException::General);
}
