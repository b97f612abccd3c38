/*
 * Checks how numbers become display texts and back, and how colours convert between RGB, HSV and
 * hex. Most tests walk a table of values and expected texts, chosen around the points where
 * precision, unit or wording changes. Further cases feed zero, negative, huge and NaN input, which
 * must still give a defined text.
 */
#include "framework/core/YAccentFolding.h"
#include "framework/core/YColor.h"
#include "framework/core/YValueText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

std::u16string Units(const YString& s)
{
    std::u16string units;
    for (int32_t i = 0; i < s.Length(); ++i)
        units.push_back(s.UnitAt(i));
    return units;
}

// Narrows each unit to one char, so it suits ASCII results only. Texts with a degree sign are
// compared through Units.
std::string Text(const YString& s)
{
    std::string text;
    for (int32_t i = 0; i < s.Length(); ++i)
        text.push_back(static_cast<char>(s.UnitAt(i)));
    return text;
}

struct Case
{
    double value;
    const char* text;
};

TEST(YValueText, PercentVolumeAndFrequency)
{
    // The size without its sign picks the decimals: 0.5% shows two, 50% and 100% show one.
    for (const Case& c : {Case{0.005, "0.50%"}, Case{0.5, "50.0%"}, Case{-0.005, "-0.50%"}, Case{1, "100.0%"}})
        EXPECT_EQ(Text(YPercentToText(c.value)), c.text) << c.value;
    // The level is 20 * log10 of the size: 0.5 gives -6.02 and 4 gives 12.04, shown as 12.0. The
    // sign of the input is dropped, and zero has its own word because its logarithm has no finite
    // value.
    for (const Case& c : {Case{1, "0.00 dB"}, Case{0.5, "-6.02 dB"}, Case{0.1, "-20.0 dB"}, Case{4, "12.0 dB"},
                          Case{0, "silence"}, Case{-0.5, "-6.02 dB"}})
        EXPECT_EQ(Text(YVolumeToText(c.value)), c.text) << c.value;
    for (const Case& c : {Case{1, "0.00"}, Case{0.1, "-20.0"}, Case{1e-60, "silence"}})
        EXPECT_EQ(Text(YVolumeToNumberText(c.value)), c.text) << c.value;
    // Decimals shrink as the value grows, from four at 0.5 to none at 440.4. The unit is chosen
    // before rounding, so 9999.6 becomes 10000 Hz and not 10.0 kHz.
    for (const Case& c : {Case{0.5, "0.5000 Hz"}, Case{9.99, "9.99 Hz"}, Case{440.4, "440 Hz"}, Case{9999.6, "10000 Hz"},
                          Case{12345, "12.3 kHz"}, Case{-440, "-440 Hz"}, Case{0, "0 Hz"}, Case{50.5, "50.5 Hz"}})
        EXPECT_EQ(Text(YFrequencyToText(c.value)), c.text) << c.value;
    // 50.25 lies exactly between two one-decimal results, and either rounding is accepted.
    std::string halfway = Text(YFrequencyToText(50.25));
    EXPECT_TRUE(halfway == "50.2 Hz" || halfway == "50.3 Hz") << halfway;
    // The argument is a base-10 exponent: 10^3 is 1000.
    EXPECT_EQ(Text(YLogFrequencyToText(3)), "1000 Hz");
}

TEST(YValueText, TimePanAndRatio)
{
    // Values are in seconds: 0.0126 is 12.6 ms, which rounds to 13.
    for (const Case& c : {Case{0, "0 ms"}, Case{0.00005, "0.050 ms"}, Case{0.0005, "0.50 ms"}, Case{0.005, "5.0 ms"},
                          Case{0.02, "20 ms"}, Case{0.0126, "13 ms"}, Case{1.5, "1500 ms"}, Case{-0.5, "-500 ms"}})
        EXPECT_EQ(Text(YTimeToText(c.value)), c.text) << c.value;
    // The side comes from the unrounded value, so 0.005 reads "0% right"; exactly 0 is the centre.
    for (const Case& c : {Case{-0.5, "50% left"}, Case{0.333, "33% right"}, Case{0.005, "0% right"}, Case{0, "center"},
                          Case{-1, "100% left"}})
        EXPECT_EQ(Text(YPanToText(c.value)), c.text) << c.value;
    EXPECT_EQ(Units(YRatioToText(0.25)), u"90\u00b0 (25.0%)");
    EXPECT_EQ(Units(YRatioToText(1)), u"360\u00b0 (100.0%)");
    EXPECT_EQ(Units(YRatioToText(0)), u"0\u00b0 (0%)");
}

TEST(YValueText, TimePanAndRatioFarOutOfRangeStayWithin64Bits)
{
    // A described value far out of range once overflowed the whole-number
    // conversion.
    for (const Case& c : {Case{1e300, "1000000000000000000 ms"}, Case{-HUGE_VAL, "-1000000000000000000 ms"},
                          Case{NAN, "0 ms"}})
        EXPECT_EQ(Text(YTimeToText(c.value)), c.text) << c.value;
    // The size is capped at 10^18 while the side is kept. NaN becomes 0% but does not count as the
    // centre.
    for (const Case& c : {Case{1e300, "1000000000000000000% right"}, Case{-1e300, "1000000000000000000% left"},
                          Case{NAN, "0% right"}})
        EXPECT_EQ(Text(YPanToText(c.value)), c.text) << c.value;
    const std::u16string ratio = Units(YRatioToText(1e300));
    EXPECT_EQ(ratio.substr(0, 20), u"1000000000000000000\u00b0") << Text(YRatioToText(1e300));
}

TEST(YValueText, Notes)
{
    for (const Case& c : {Case{440, "A4"}, Case{523.2511, "C5"}, Case{261.63, "C4"}, Case{27.5, "A0"}, Case{466.16, "A#4"}})
        EXPECT_EQ(Text(YNoteToText(c.value)), c.text) << c.value;
    EXPECT_EQ(Text(YNoteAndCentsToText(440)), "A4 (0 cents)");
    // An octave has 1200 cents, so a factor of 2^(3/1200) lies three cents above A4.
    EXPECT_EQ(Text(YNoteAndCentsToText(440 * std::pow(2.0, 3 / 1200.0))), "A4 (+3 cents)");
    EXPECT_EQ(Text(YNoteAndCentsToText(440 * std::pow(2.0, -12 / 1200.0))), "A4 (-12 cents)");
    // Below the range and for no frequency at all: nothing.
    EXPECT_TRUE(YNoteToText(1e-40).IsEmpty());
    EXPECT_TRUE(YNoteToText(0).IsEmpty());
    EXPECT_TRUE(YNoteAndCentsToText(-5).IsEmpty());
}

TEST(YValueText, ShapeMix)
{
    // The whole part picks a shape and the fraction blends in the next one: 5.25 is 75% of shape 5
    // and 25% of shape 6. At 0.996 the blend rounds to 100%, so one name is left, and values
    // outside the range stick to the end shapes.
    for (const Case& c : {Case{0, "Exponencial"}, Case{0.5, "50% Exponencial, 50% Triangle"}, Case{0.996, "Triangle"},
                          Case{15, "Mess"}, Case{20, "Mess"}, Case{-3, "Exponencial"}, Case{5.25, "75% Sine, 25% Harmonics"}})
        EXPECT_EQ(Text(YShapeMixToText(c.value)), c.text) << c.value;
}

TEST(YValueText, ColourAndPointTexts)
{
    EXPECT_EQ(Text(YColor(255, 128, 0, 255).ToText()), "FF8000FF");
    EXPECT_EQ(Text(YColor(1, 2, 3, 4).ToText()), "01020304");
    EXPECT_EQ(Text(YPointToText(450, 520)), "450,520");
    EXPECT_EQ(Text(YPointToText(-3, 0)), "-3,0");
}

// One callback serves both directions. A non-empty text is parsed into value and the result is
// emptied; an empty text leaves value alone and formats it into the result.
TEST(YValueText, Converters)
{
    struct Converter
    {
        YValueTextCallback callback;
        double stored;
    };
    // For the input 50, amplitude is 10^(50/20) = 10^2.5. The power variant stores the square root
    // of that, so 0.5 reads as -12.0 dB there instead of -6.02.
    const Converter converters[] = {{YPercentTextValue, 0.5},
                                    {YMillisecondsTextValue, 0.05},
                                    {YAmplitudeDecibelTextValue, std::pow(10.0, 2.5)},
                                    {YPowerDecibelTextValue, std::sqrt(std::pow(10.0, 2.5))}};
    for (const Converter& c : converters) {
        double value = 0;
        // Starts non-empty, so that the check below proves the callback cleared it.
        YString result = "x";
        c.callback(result, value, "50");
        EXPECT_TRUE(result.IsEmpty());
        EXPECT_NEAR(value, c.stored, 1e-12);
    }
    double value = 0.25;
    YString result;
    YPercentTextValue(result, value, "");
    EXPECT_EQ(Text(result), "25.0%");
    YMillisecondsTextValue(result, value, "");
    EXPECT_EQ(Text(result), "250 ms");
    value = 0.5;
    YAmplitudeDecibelTextValue(result, value, "");
    EXPECT_EQ(Text(result), "-6.02 dB");
    YPowerDecibelTextValue(result, value, "");
    EXPECT_EQ(Text(result), "-12.0 dB");
}

TEST(YColor, HueSaturationValue)
{
    uint32_t h, s, v;
    YColor(255, 0, 0, 9).GetHSV(h, s, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 255);
    EXPECT_EQ(v, 255);
    YColor(0, 0, 255, 0).GetHSV(h, s, v);
    // The hue circle is scaled to 255, which puts green at a third (85) and blue at two thirds
    // (170).
    EXPECT_EQ(h, 170);
    YColor(0, 255, 0, 0).GetHSV(h, s, v);
    EXPECT_EQ(h, 85);
    YColor(100, 100, 100, 0).GetHSV(h, s, v);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(v, 100);
    // A red-sector hue below 0 wraps around the circle.
    YColor(255, 0, 10, 0).GetHSV(h, s, v);
    EXPECT_EQ(h, static_cast<uint8_t>(-1 * 10 * 255 / (255 * 6)));
    YColor(255, 0, 128, 0).GetHSV(h, s, v);
    // -128 * 255 / 1530 truncates to -21, which wraps to 256 - 21 = 235.
    EXPECT_EQ(h, 235);

    YColor grey(0, 0, 0, 77);
    // With no saturation the hue has no effect, and alpha keeps its old value.
    grey.SetHSV(123, 0, 200);
    EXPECT_EQ(grey, YColor(200, 200, 200, 77));
    YColor colour(0, 0, 0, 5);
    colour.SetHSV(0, 255, 255);
    EXPECT_EQ(colour, YColor(255, 0, 0, 5));
    // The integer steps leave the neighbouring channel at 1 (t = 510, f = 254).
    colour.SetHSV(85, 255, 255);
    EXPECT_EQ(colour, YColor(1, 255, 0, 5));
    // Round trips stay close for saturated colours.
    for (int hue = 0; hue < 256; hue += 5) {
        YColor c;
        c.SetHSV(static_cast<uint8_t>(hue), 255, 255);
        c.GetHSV(h, s, v);
        int distance = std::abs(int(h) - hue);
        // Measures the shorter way round the circle, so that 255 and 0 are one step apart and not
        // 255.
        EXPECT_LE(std::min(distance, 256 - distance), 2) << hue;
        EXPECT_EQ(v, 255);
    }
}

TEST(YColor, FloatSetterAndParseHex)
{
    YColor c(0, 0, 0, 1);
    c.SetHSVFloat(0.0f, 1.0f, 0.5f);
    // Half of 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(c, YColor(128, 0, 0, 1));
    c.SetHSVFloat(0.5f, 0.0f, 1.0f);
    EXPECT_EQ(c, YColor(255, 255, 255, 1));
    YColor unchanged(1, 2, 3, 4);
    // A hue of 1.0 is outside the accepted range and leaves the colour untouched; it does not wrap
    // to red.
    unchanged.SetHSVFloat(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(unchanged, YColor(1, 2, 3, 4));
    // Six digits imply full alpha; eight give it in the last pair, the order ToText writes.
    EXPECT_EQ(YColor::ParseHex("FF8000"), YColor(255, 128, 0, 255));
    EXPECT_EQ(YColor::ParseHex("FF800080"), YColor(255, 128, 0, 128));
    EXPECT_EQ(YColor::ParseHex(YColor(9, 8, 7, 6).ToText()), YColor(9, 8, 7, 6));
}

} // namespace
