/*
 * Turns parameter values into display text and typed text back into values. The ...ToText
 * functions pick a unit and precision from the value's magnitude, treating tiny values as zero
 * where a logarithm or a sign would mislead. The ...TextValue functions work both ways: empty
 * input formats the current value into result, while other input is parsed, scaled and stored in
 * value, leaving result empty. Nothing is shared between calls except constant tables.
 */
#include "framework/core/YValueText.h"

#include "framework/core/YFormat.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YRounding.h"

#include <cmath>

namespace {

// Gains below this are reported as silence before a logarithm is taken, since log10 of zero is
// minus infinity; time, pan and ratio use it as their zero test.
constexpr double Silence = 1e-50;
constexpr char16_t DegreeSign = 0x00B0;
// Note number 60 sounds at 440 * 2^(1/4) Hz.
const double NoteReference = 440.0 * std::pow(2.0, 0.25);
constexpr int32_t ReferenceNote = 60;
// One hundred octaves of 12 notes, added so that % and / work on non-negative numbers even for
// very low notes; OctaveOffset takes the octaves off again.
constexpr int32_t NoteOffset = 1200;
constexpr int32_t OctaveOffset = 100;
constexpr const char* NoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
constexpr const char* ShapeNames[YShapeCount] = {
    "Exponencial", "Triangle",         "Sine power 8", "Sine power 4", "Sine square", "Sine",
    "Harmonics",   "More harmonics",   "Disharmonics", "Sine square root", "Sine 4-root", "Rectangle",
    "Saw",         "Full saw",         "Noise",        "Mess"};

YString Format(const char* pattern, double value)
{
    return YFormat(pattern).ArgDouble(value).GetString();
}

YString VolumeText(double gain, const char* fine, const char* coarse)
{
    if (std::fabs(gain) < Silence)
        return "silence";
    double decibels = 20.0 * std::log10(std::fabs(gain));
    // A gain of 0.5 is about -6.02 dB and takes the fine pattern; 0.1 is -20 dB and takes the
    // coarse one.
    return Format(std::fabs(decibels) < 10.0 ? fine : coarse, decibels);
}

// The note number rounded, and the exact number; false outside the range.
bool NoteOf(double hertz, int64_t& note, double& exact)
{
    // Written as a negated comparison so that NaN is rejected along with zero and negative
    // frequencies.
    if (!(hertz > 0.0))
        return false;
    // For 440 Hz the logarithm is -0.25, giving -3 + 60 + 1200 = 1257; 1257 % 12 = 9 names A, and
    // 1257 / 12 - 100 = 4 is the octave.
    exact = 12.0 * std::log2(hertz / NoteReference) + ReferenceNote + NoteOffset;
    double rounded = YRoundHalfUpToWhole(exact);
    // Keeps the note usable as a table index after % 12 and the cast within range; an infinite
    // frequency fails here.
    if (!(rounded >= 0.0) || rounded > 1e9)
        return false;
    note = static_cast<int64_t>(rounded);
    return true;
}

void ParseAndStore(YString& result, double& value, const YString& input, double (*toValue)(double))
{
    value = toValue(YString::ToDouble(input));
    result.Clear();
}

} // namespace

YString YPercentToText(double fraction)
{
    return Format(std::fabs(fraction) < 0.01 ? "{0.2}%" : "{0.1}%", fraction * 100.0);
}

YString YVolumeToText(double gain)
{
    return VolumeText(gain, "{0;.2} dB", "{0;.1} dB");
}

YString YVolumeToNumberText(double gain)
{
    return VolumeText(gain, "{0;.2}", "{0;.1}");
}

YString YFrequencyToText(double hertz)
{
    // The band is chosen by magnitude, so negative frequencies get the same precision as positive
    // ones. For example, 440.5 is rounded to 441 Hz, while 12500 is passed on as 12.5 kHz.
    double magnitude = std::fabs(hertz);
    if (magnitude < 0.00001)
        return "0 Hz";
    if (magnitude < 1.0)
        return Format("{0;.4} Hz", hertz);
    if (magnitude < 10.0)
        return Format("{0;.2} Hz", hertz);
    if (magnitude < 100.0)
        return Format("{0;.1} Hz", hertz);
    if (magnitude < 10000.0)
        return YFormat("{0} Hz").ArgInt64(YRoundHalfUpToInt64(hertz)).GetString();
    return Format("{0;.1} kHz", hertz * 0.001);
}

YString YLogFrequencyToText(double exponent)
{
    return YFrequencyToText(std::pow(10.0, exponent));
}

YString YTimeToText(double seconds)
{
    if (std::fabs(seconds) < Silence)
        return "0 ms";
    double milliseconds = seconds * 1000.0;
    double magnitude = std::fabs(seconds);
    YString text;
    // The limits are in seconds while the printed number is in milliseconds: 0.00005 s falls in
    // the first band as 0.05 ms, and 0.25 s reaches the last as 250 ms.
    if (magnitude < 0.0001)
        text = YString::FromDouble(milliseconds, 3);
    else if (magnitude < 0.001)
        text = YString::FromDouble(milliseconds, 2);
    else if (magnitude < 0.01)
        text = YString::FromDouble(milliseconds, 1);
    else
        text = YString::FromInt64(YRoundHalfUpToInt64(YHeldWithinInt64(milliseconds)), 10, 0, u' ');
    text.AppendLiteral(" ms");
    return text;
}

YString YPanToText(double pan)
{
    if (std::fabs(pan) < Silence)
        return "center";
    // The sign selects the side and the cast drops the fraction, so -0.257 becomes 25% left.
    if (pan < 0.0)
        return YFormat("{0}% left").ArgInt64(static_cast<int64_t>(YHeldWithinInt64(-100.0 * pan))).GetString();
    return YFormat("{0}% right").ArgInt64(static_cast<int64_t>(YHeldWithinInt64(100.0 * pan))).GetString();
}

YString YRatioToText(double ratio)
{
    YString degree = YString::FromChar(DegreeSign);
    if (std::fabs(ratio) < Silence)
        return YFormat("0{0} (0%)").ArgString(degree).GetString();
    // A ratio of 1 is a full turn: 0.25 gives 90 degrees and 25 percent.
    return YFormat("{0}{1} ({2.1}%)")
        .ArgInt64(YRoundHalfUpToInt64(YHeldWithinInt64(360.0 * ratio)))
        .ArgString(degree)
        .ArgDouble(100.0 * ratio)
        .GetString();
}

YString YNoteToText(double hertz)
{
    int64_t note;
    double exact;
    if (!NoteOf(hertz, note, exact))
        return YString();
    YString text(NoteNames[note % 12]);
    text.Append(YString::FromInt64(note / 12 - OctaveOffset, 10, 0, u' '));
    return text;
}

YString YNoteAndCentsToText(double hertz)
{
    int64_t note;
    double exact;
    if (!NoteOf(hertz, note, exact))
        return YString();
    // The cents are the distance from the rounded note, from -50 to 50; 450 Hz lies about 39 cents
    // above A4.
    return YFormat("{0}{1} ({2+} cents)")
        .ArgText(NoteNames[note % 12])
        .ArgInt64(note / 12 - OctaveOffset)
        .ArgInt64(YRoundHalfUpToInt64((exact - static_cast<double>(note)) * 100.0))
        .GetString();
}

YString YShapeMixToText(double shape)
{
    // Index of the last pair's left shape, so that index + 1 still names a shape.
    constexpr int32_t LastIndex = YShapeCount - 2;
    // The negated test also turns NaN into 0, which would otherwise reach the integer cast.
    if (!(shape >= 0.0))
        shape = 0.0;
    int32_t index;
    double fraction;
    if (shape >= YShapeCount - 1) {
        index = LastIndex;
        fraction = 1.0;
    } else {
        index = static_cast<int32_t>(shape);
        fraction = shape - index;
    }
    // A shape of 1.25 gives 75% Triangle, 25% Sine power 8. Testing the rounded percentage avoids
    // a 0% share: 2.996 rounds to 100 and shows only Sine power 4.
    auto percent = YRoundHalfUpToInt64(fraction * 100.0);
    if (percent == 0)
        return ShapeNames[index];
    if (percent == 100)
        return ShapeNames[index + 1];
    return YFormat("{0}% {1}, {2}% {3}")
        .ArgInt64(100 - percent)
        .ArgText(ShapeNames[index])
        .ArgInt64(percent)
        .ArgText(ShapeNames[index + 1])
        .GetString();
}

YString YPointToText(int32_t x, int32_t y)
{
    return YFormat("{0.6},{1.6}").ArgInt64(x).ArgInt64(y).GetString();
}

const char* YShapeName(int32_t index)
{
    return (index >= 0 && index < YShapeCount) ? ShapeNames[index] : "";
}

void YPercentTextValue(YString& result, double& value, const YString& input)
{
    if (input.IsEmpty()) {
        result = YPercentToText(value);
        return;
    }
    ParseAndStore(result, value, input, [](double number) { return number * 0.01; });
}

void YMillisecondsTextValue(YString& result, double& value, const YString& input)
{
    if (input.IsEmpty()) {
        result = YTimeToText(value);
        return;
    }
    ParseAndStore(result, value, input, [](double number) { return number * 0.001; });
}

void YAmplitudeDecibelTextValue(YString& result, double& value, const YString& input)
{
    if (input.IsEmpty()) {
        result = YVolumeToText(value);
        return;
    }
    // Inverse of the 20 * log10 in VolumeText: an input of -20 stores 0.1.
    ParseAndStore(result, value, input, [](double number) { return std::pow(10.0, number * 0.05); });
}

void YPowerDecibelTextValue(YString& result, double& value, const YString& input)
{
    if (input.IsEmpty()) {
        // The stored value is the square root of the gain, so it is squared for display; 0.1
        // becomes 0.01 and reads as -40 dB.
        result = YVolumeToText(value * value);
        return;
    }
    // The square root undoes that squaring: -40 gives a gain of 0.01 and stores 0.1.
    ParseAndStore(result, value, input, [](double number) { return std::sqrt(std::pow(10.0, number * 0.05)); });
}
