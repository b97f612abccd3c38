/*
 * Draws the small images of an equaliser skin and adds them to a style package under fixed ids.
 * AddQuindleImages drives the work: filter icons and the logo go through CurveImage, which plots a
 * decibel function, taken from SectionDb for second-order sections or from a formula in
 * SlopeImage. Points and switches are built from plain shapes. Drawing happens on a canvas
 * enlarged by Supersample, with coordinates in final pixels, and Reduced then brings it down to
 * the final size.
 */
#include "tools/yskin/QuindleImages.h"

#include "framework/styles/YStylePackageWriter.h"
#include "tools/yskin/SkinDrawing.h"

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

using namespace SkinDrawing;

namespace
{
// The default skin's text, dimmed text, accent, warning and good colours.
constexpr uint32_t kLine = 0xFFE6E8EB;
constexpr uint32_t kDim = 0xFF9AA1AB;
constexpr uint32_t kAccent = 0xFF5B8CFF;
constexpr uint32_t kWarning = 0xFFE5484D;
constexpr uint32_t kGood = 0xFF46A758;
constexpr uint32_t kSolo = 0xFFEDA50B;

constexpr int32_t kTypeWidth = 24, kTypeHeight = 16;
constexpr int32_t kPointSize = 13;
constexpr int32_t kSwitchSize = 12;
constexpr int32_t kLogoWidth = 96, kLogoHeight = 24;
constexpr double kPi = std::numbers::pi;

// The magnitude in dB of a cookbook section at a normalised position 0..1
// across the image (three decades), centre at 0.5.
double SectionDb(int32_t type, double position, double q, double gain, int32_t order)
{
    const double rate = 48000.0, centre = 1000.0;
    // Position 0 is 1000 * 10^-1.5, about 31.6 Hz, and 0.5 is the 1000 Hz centre.
    const double f = centre * std::pow(10.0, (position - 0.5) * 3.0);
    const double w0 = 2.0 * kPi * centre / rate;
    // z1 and z2 are delays of one and two samples at frequency f; the transfer function evaluated
    // with them gives the response there.
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / rate), z2 = z1 * z1;
    // a is the square root of the linear gain, since the peak section's gain at its centre is a
    // squared: 12 dB gives a = 1.995, and a * a = 3.98 is 12 dB again.
    const double c = std::cos(w0), alpha = std::sin(w0) / (2.0 * q), a = std::pow(10.0, gain / 40.0);
    const double sq = 2.0 * std::sqrt(a) * alpha;
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    // The cases are peak, low shelf, high shelf, low-pass, high-pass, band-pass (7) and notch (8).
    // Another number keeps the initial coefficients, a flat 0 dB.
    switch (type) {
    case 0:
        b0 = 1 + alpha * a, b1 = -2 * c, b2 = 1 - alpha * a, a0 = 1 + alpha / a, a1 = -2 * c, a2 = 1 - alpha / a;
        break;
    case 1:
        b0 = a * ((a + 1) - (a - 1) * c + sq), b1 = 2 * a * ((a - 1) - (a + 1) * c), b2 = a * ((a + 1) - (a - 1) * c - sq);
        a0 = (a + 1) + (a - 1) * c + sq, a1 = -2 * ((a - 1) + (a + 1) * c), a2 = (a + 1) + (a - 1) * c - sq;
        break;
    case 2:
        b0 = a * ((a + 1) + (a - 1) * c + sq), b1 = -2 * a * ((a - 1) + (a + 1) * c), b2 = a * ((a + 1) + (a - 1) * c - sq);
        a0 = (a + 1) - (a - 1) * c + sq, a1 = 2 * ((a - 1) - (a + 1) * c), a2 = (a + 1) - (a - 1) * c - sq;
        break;
    case 3:
        b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
        break;
    case 4:
        b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
        break;
    case 7:
        b0 = alpha, b1 = 0, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
        break;
    case 8:
        b0 = 1, b1 = -2 * c, b2 = 1, a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
        break;
    default:
        break;
    }
    // A notch can reach zero at its centre, making this minus infinity; the clamp in CurveImage
    // keeps that drawable.
    const double db = 20.0 * std::log10(std::abs((b0 + b1 * z1 + b2 * z2) / (a0 + a1 * z1 + a2 * z2)));
    // Decibels of sections in series add, so order counts the extra identical sections: order 1
    // doubles the slope.
    return db * (order + 1);
}

// A response curve across an image: the area between the curve and the
// 0 dB line faintly filled, the curve as a 1.5 px line; dB from -range to
// +range over the height (0 dB in the middle).
YBitmap CurveImage(int32_t width, int32_t height, double range, uint32_t colour,
                   const std::function<double(double)>& db)
{
    YBitmap large = Canvas(width * Supersample, height * Supersample);
    const double margin = 1.5, zero = height / 2.0;
    // Rows grow downwards, hence the minus. With height 16 and range 18, +18 dB lands on row 1.5,
    // 0 dB on 8 and -18 dB on 14.5; the margin keeps the 1.5 px line inside the image.
    const auto row = [&](double value) {
        const double v = std::max(-range, std::min(range, value));
        return zero - v / range * (height / 2.0 - margin);
    };
    const int32_t steps = width * 4;
    // The area starts and ends on the zero line, so the polygon closes along it.
    std::vector<YPointF> area{{margin, zero}};
    std::vector<YPointF> curve;
    for (int32_t i = 0; i <= steps; ++i) {
        const double x = margin + (width - 2 * margin) * i / steps;
        const YPointF p{x, row(db(double(i) / steps))};
        area.push_back(p);
        curve.push_back(p);
    }
    area.push_back({width - margin, zero});
    FillShape(large, area, YWithAlpha(colour, 60));
    for (size_t i = 1; i < curve.size(); ++i)
        FillLine(large, curve[i - 1], curve[i], 1.5, colour);
    return Reduced(large);
}

// The added 8 and 10 dB lift responses that sit around or below 0 dB, leaving more height for
// their fall. Low-pass, high-pass and band-pass use two sections to fall more steeply. The default
// draws the notch, so an unlisted type looks like one.
YBitmap TypeImage(int32_t type)
{
    const double range = 18.0;
    switch (type) {
    case 0:
        return CurveImage(kTypeWidth, kTypeHeight, range, kLine, [](double x) { return SectionDb(0, x, 1.4, 12, 0); });
    case 1:
        return CurveImage(kTypeWidth, kTypeHeight, range, kLine, [](double x) { return SectionDb(1, x, 0.7, 12, 0); });
    case 2:
        return CurveImage(kTypeWidth, kTypeHeight, range, kLine, [](double x) { return SectionDb(2, x, 0.7, 12, 0); });
    case 3:
        return CurveImage(kTypeWidth, kTypeHeight, range, kLine,
                          [](double x) { return 8 + SectionDb(3, x, 0.9, 0, 1); });
    case 4:
        return CurveImage(kTypeWidth, kTypeHeight, range, kLine,
                          [](double x) { return 8 + SectionDb(4, x, 0.9, 0, 1); });
    case 7:
        return CurveImage(kTypeWidth, kTypeHeight, range, kLine,
                          [](double x) { return 10 + SectionDb(7, x, 1.2, 0, 1); });
    default:
        return CurveImage(kTypeWidth, kTypeHeight, range, kLine,
                          [](double x) { return 8 + SectionDb(8, x, 1.0, 0, 0); });
    }
}

// The first-order slopes: a straight 6 dB/octave roll-off from the corner.
YBitmap SlopeImage(bool high)
{
    // Three decades are about 10 octaves, counted from the corner at x = 0.5. There the curve is 3
    // dB below its 8 dB plateau; far past it each octave costs 6 dB. For high the sign flips, so
    // the fall is to the left.
    return CurveImage(kTypeWidth, kTypeHeight, 18.0, kLine, [high](double x) {
        const double octaves = (high ? 0.5 - x : x - 0.5) * 3.0 * std::log2(10.0);
        return 8 - 3.0 * std::log2(1.0 + std::pow(2.0, 2.0 * octaves));
    });
}

// A light disc with a soft rim and a highlight; the editor tints it.
YBitmap PointImage()
{
    YBitmap large = Canvas(kPointSize * Supersample, kPointSize * Supersample);
    const double c = kPointSize / 2.0;
    // Painted from the largest disc to the smallest: radii 6.3 and 5.1 leave a 1.2 px rim.
    FillDisc(large, c, c, c - 0.2, 0xFF5A5A5A);
    FillDisc(large, c, c, c - 1.4, 0xFFF2F2F2);
    FillDisc(large, c - 1.6, c - 1.8, 2.0, 0x60FFFFFF);
    return Reduced(large);
}

YBitmap SwitchImage(int32_t kind, bool on)
{
    // An off switch is dimmed whatever its kind; kind picks the colour only when it is on.
    const uint32_t colour = on ? (kind == 0 ? kWarning : kind == 1 ? kSolo : kGood) : kDim;
    // Shapes in final pixels; the canvas is supersampled.
    YBitmap large = Canvas(kSwitchSize * Supersample, kSwitchSize * Supersample);
    if (kind == 0) {  // mute: a speaker and a cross
        FillShape(large, {{1, 4.5}, {3.5, 4.5}, {6.5, 1.5}, {6.5, 10.5}, {3.5, 7.5}, {1, 7.5}}, colour);
        FillLine(large, {8, 4}, {11, 8}, 1.4, colour);
        FillLine(large, {11, 4}, {8, 8}, 1.4, colour);
    } else if (kind == 1) {  // solo: a ring with a dot
        FillArc(large, 6, 6, 3.6, 5.2, 0, 2 * kPi, colour);
        FillDisc(large, 6, 6, 2.0, colour);
    } else {  // bypass: a line leaping over an arc
        FillLine(large, {1, 8.5}, {11, 8.5}, 1.4, on ? colour : YWithAlpha(colour, 140));
        FillArc(large, 6, 8.5, 3.0, 4.4, kPi * 0.5, kPi * 1.5, colour);
    }
    return Reduced(large);
}

// The mark: a response curve in the accent colour (a low lift, a presence
// bump and a gentle top cut) with three band points on it.
YBitmap LogoImage()
{
    // These must equal the range passed to CurveImage and that function's own margin, or the dots
    // leave the curve. At x = 0.5 the column is 1.5 + 93 * 0.5 = 48.
    constexpr double kRange = 16.0, kMargin = 1.5;
    const auto db = [](double x) {
        return SectionDb(1, x, 0.7, 5, 0) + SectionDb(0, x, 1.8, 9, 0) + SectionDb(2, x, 0.8, -5, 0);
    };
    YBitmap logo = CurveImage(kLogoWidth, kLogoHeight, kRange, kAccent, db);
    YBitmap large = Mask(Canvas(kLogoWidth * Supersample, kLogoHeight * Supersample));
    for (double x : {0.2, 0.5, 0.8}) {
        const double column = kMargin + (kLogoWidth - 2 * kMargin) * x;
        const double row = kLogoHeight / 2.0 - std::max(-kRange, std::min(kRange, db(x))) / kRange *
                                                   (kLogoHeight / 2.0 - kMargin);
        FillDisc(large, column, row, 2.6, 0xFFFFFFFFu);
    }
    Composite(logo, Reduced(large), kLine);
    return logo;
}

} // namespace

void AddQuindleImages(YStylePackageWriter& module)
{
    module.AddImage("logo", LogoImage(), false);
    struct Type
    {
        const char* id;
        int32_t type;
    };
    // The numbers are the case labels of TypeImage; the notch, 8, is reached through its default.
    for (const Type& t : {Type{"Eqbandpass", 7}, Type{"Eqhighpass", 4}, Type{"Eqhighshelf", 2}, Type{"Eqlowpass", 3},
                          Type{"Eqlowshelf", 1}, Type{"Eqnotch", 8}, Type{"Eqpeak", 0}})
        module.AddImage(t.id, TypeImage(t.type), false);
    module.AddImage("Eqhighslope", SlopeImage(true), false);
    module.AddImage("Eqlowslope", SlopeImage(false), false);
    module.AddImage("Eqeqpoint", PointImage(), false);
    const char* const kinds[] = {"MultiBandMute", "MultiBandSolo", "MultiBandBypass"};
    // kinds follows the kind numbering of SwitchImage, so the two must change together. The state
    // is appended to the id: MultiBandMute0 is off and MultiBandMute1 is on.
    for (int32_t kind = 0; kind < 3; ++kind)
        for (int32_t on = 0; on < 2; ++on)
            module.AddImage(YString(kinds[kind]) + YString::FromInt64(on), SwitchImage(kind, on != 0), false);
}
